#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A binary PPM with a maxval of 255.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {static_cast<uint8_t>(pixels[i]), static_cast<uint8_t>(pixels[i + 1]),
            static_cast<uint8_t>(pixels[i + 2])};
  }
};

bool ReadPpm(const std::string& path, Ppm& ppm) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  if (!(in >> magic >> ppm.width >> ppm.height >> maxval) || magic != "P6" || maxval != 255 ||
      ppm.width <= 0 || ppm.height <= 0)
    return false;
  in.get();
  ppm.pixels.resize(static_cast<std::size_t>(ppm.width) * ppm.height * 3);
  return static_cast<bool>(in.read(&ppm.pixels[0], static_cast<std::streamsize>(ppm.pixels.size())));
}

// Runs the program with extra environment entries; its exit status, or -1 when
// it did not end normally within a minute.
int RunProgram(const std::string& program, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e)
    env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {&arg0[0], nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    return -1;
  int status = 0;
  for (int i = 0; i < 600; ++i) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0)
      return -1;
    usleep(100 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

TEST(DemoTest, DrawsTheTitlePictureCentredOnTheBackground) {
  if (!std::getenv("DISPLAY"))
    GTEST_FAIL() << "no display";
  const char* binaryDir = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binaryDir);
  mwtest::TempDir temp;
  const std::string shot = temp.File("shot.ppm");
  ASSERT_EQ(0, RunProgram(std::string(binaryDir) + "/bin/Mirewood",
                          {"MW_DEMO_FRAMES=3", "MW_DEMO_SCREENSHOT=" + shot}));

  Ppm ppm;
  ASSERT_TRUE(ReadPpm(shot, ppm));
  ASSERT_EQ(800, ppm.width);
  ASSERT_EQ(600, ppm.height);
  const Rgb background{16, 16, 24};
  // The 256 x 192 picture lies at (272, 204): its centre is the orange disc,
  // its margin green, its frame cream.
  EXPECT_EQ((Rgb{224, 160, 48}), ppm.At(400, 300));
  EXPECT_EQ((Rgb{46, 107, 58}), ppm.At(272, 204));
  EXPECT_EQ((Rgb{240, 230, 200}), ppm.At(278, 210));
  EXPECT_EQ((Rgb{46, 107, 58}), ppm.At(527, 395));
  EXPECT_EQ(background, ppm.At(271, 204));
  EXPECT_EQ(background, ppm.At(528, 395));
  EXPECT_EQ(background, ppm.At(0, 0));
  EXPECT_EQ(background, ppm.At(799, 599));

  // The timeline animation's orb starts its first loop at (40, 60), fully opaque.
  EXPECT_EQ((Rgb{230, 90, 60}), ppm.At(57, 77));
  EXPECT_EQ(background, ppm.At(39, 59));

  // "1.0.49" in the demo font, centred 16 pixels below the picture: every
  // lit pixel below the picture lies in the box of the text's line.
  int lit = 0, white = 0, litLeft = 800, litRight = -1, stray = 0;
  for (int y = 396; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (ppm.At(x, y) == background)
        continue;
      const bool inBox = y >= 412 && y < 452 && x >= 320 && x < 480;
      if (!inBox) {
        ++stray;
        continue;
      }
      ++lit;
      white += ppm.At(x, y) == Rgb{255, 255, 255} ? 1 : 0;
      litLeft = std::min(litLeft, x);
      litRight = std::max(litRight, x);
    }
  EXPECT_EQ(0, stray);
  EXPECT_GT(lit, 300);
  // Six glyphs about 100 pixels wide, about centred.
  EXPECT_GT(litRight - litLeft, 70);
  EXPECT_NEAR(400, (litLeft + litRight) / 2, 6);
  // White glyphs: their cores are fully covered.
  EXPECT_GT(white, 100);
}

} // namespace
