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

// The demo world is 1024 x 768, shown without stripes in a 4:3 window.
const int c_WorldWidth = 1024;

TEST(DemoTest, FadesInTheTitlePictureCentredInTheWorld) {
  if (!std::getenv("DISPLAY"))
    GTEST_FAIL() << "no display";
  const char* binaryDir = std::getenv("MW_BINARY_DIR");
  ASSERT_NE(nullptr, binaryDir);
  mwtest::TempDir temp;
  // Alone on its display: a window of another test would take the focus,
  // and an inactive game idles.
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const std::string shot = temp.File("shot.ppm");
  // 135 frames of 1/60 s: the title's black fade is over, and the timeline
  // animation rests between its first and second loop.
  ASSERT_EQ(0, RunProgram(std::string(binaryDir) + "/bin/Mirewood",
                          {"MW_DEMO_FRAMES=135", "MW_DEMO_SCREENSHOT=" + shot,
                           "XDG_DATA_HOME=" + temp.File("xdg"), "DISPLAY=" + display.Name()}));

  Ppm ppm;
  ASSERT_TRUE(ReadPpm(shot, ppm));
  ASSERT_EQ(ppm.width * 3, ppm.height * 4);
  const double scale = static_cast<double>(ppm.width) / c_WorldWidth;
  const auto world = [&](double x, double y) {
    return ppm.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  const Rgb background{16, 16, 24};
  // The 256 x 192 picture lies at (384, 288): its centre is the orange disc,
  // its margin green, its frame cream. The drawn cursor hangs down and right
  // from the pointer, which rests at the centre, so the disc is read above
  // and left of it.
  EXPECT_EQ((Rgb{224, 160, 48}), world(496, 372));
  EXPECT_EQ((Rgb{46, 107, 58}), world(385, 289));
  EXPECT_EQ((Rgb{240, 230, 200}), world(392, 296));
  EXPECT_EQ((Rgb{46, 107, 58}), world(638, 478));
  EXPECT_EQ(background, world(381, 288));
  EXPECT_EQ(background, world(643, 478));
  EXPECT_EQ(background, ppm.At(0, 0));
  EXPECT_EQ(background, ppm.At(ppm.width - 1, ppm.height - 1));

  // The timeline animation's orb rests where its loop began, at (40, 60).
  EXPECT_EQ((Rgb{80, 139, 229}), world(56, 76));
  EXPECT_EQ(background, world(37, 57));

  // "1.0.49" in the demo font, centred 16 units below the picture: every
  // lit pixel below the picture lies in the box of the text's line.
  const int pictureBottom = static_cast<int>(482 * scale);
  const int boxTop = static_cast<int>(496 * scale), boxBottom = static_cast<int>(536 * scale) + 1;
  const int centre = ppm.width / 2;
  int lit = 0, white = 0, litLeft = ppm.width, litRight = -1, stray = 0;
  for (int y = pictureBottom; y < ppm.height; ++y)
    for (int x = 0; x < ppm.width; ++x) {
      if (ppm.At(x, y) == background)
        continue;
      const bool inBox = y >= boxTop && y < boxBottom && x >= centre - 100 && x < centre + 100;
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
  // Six glyphs about 80 pixels wide, about centred.
  EXPECT_GT(litRight - litLeft, 60);
  EXPECT_NEAR(centre, (litLeft + litRight) / 2, 6);
  // White glyphs: their cores are fully covered.
  EXPECT_GT(white, 100);
  // The game's name in the title screen's settings, centred above the picture.
  int nameLit = 0;
  for (int y = static_cast<int>(200 * scale); y < static_cast<int>(260 * scale); ++y)
    for (int x = static_cast<int>(400 * scale); x < static_cast<int>(624 * scale); ++x)
      nameLit += ppm.At(x, y) == Rgb{255, 255, 255} ? 1 : 0;
  EXPECT_GT(nameLit, 300);
  EXPECT_EQ(background, world(512, 270)) << "between the name and the picture";

  // The engine ran the game and saved the player's settings on the way out.
  const std::string appData = temp.File("xdg/Mirewood Games/Mirewood");
  EXPECT_TRUE(mwtest::FileExists(appData + "/UserData/00000000-0000-0000-0000-000000000000/framework.dat"));
  const std::string log = mwtest::ReadFile(appData + "/ProgramLog/Current/tsr1-debug.log");
  EXPECT_NE(std::string::npos, log.find("(Info) Product: Mirewood Games Mirewood Build: 1.0.49"));
  EXPECT_NE(std::string::npos, log.find("(Info) Game safe run finished."));
  EXPECT_EQ(std::string::npos, log.find("Browsing URL")) << "the demo opens no web page";
}

} // namespace
