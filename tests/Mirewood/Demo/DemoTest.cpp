#include "Support/ChildProcess.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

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

using mwtest::RunProgram;
using mwtest::StartProgram;
using mwtest::WaitProgram;

// The game as the build made it, on a display.
class DemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_FAIL() << "no display";
    const char* binaryDir = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binaryDir);
    m_game = std::string(binaryDir) + "/bin/Mirewood";
  }

  std::string m_game;
};

// The demo world is 1024 x 768, shown without stripes in a 4:3 window.
const int c_WorldWidth = 1024;

TEST_F(DemoTest, ABoundedRunStartsIntoTheIntroAndEndsCleanly) {
  mwtest::TempDir temp;
  // Alone on its display: a window of another test would take the focus,
  // and an inactive game idles.
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const std::string shot = temp.File("shot.ppm");
  // 135 frames of 1/60 s: the game has loaded and the intro plays its movie.
  ASSERT_EQ(0, RunProgram(m_game, {"MW_DEMO_FRAMES=135", "MW_DEMO_SCREENSHOT=" + shot,
                                   "XDG_DATA_HOME=" + temp.File("xdg"), "DISPLAY=" + display.Name()}));

  Ppm ppm;
  ASSERT_TRUE(ReadPpm(shot, ppm));
  ASSERT_EQ(ppm.width * 3, ppm.height * 4);
  const double scale = static_cast<double>(ppm.width) / c_WorldWidth;
  const auto world = [&](double x, double y) {
    return ppm.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  const Rgb black{0, 0, 0};
  // The demo movie's four grey bars, darkest on the left, centred on black.
  const Rgb bars[] = {world(384, 256), world(512, 256), world(640, 256), world(768, 256)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bars[i].r, bars[i].g);
    EXPECT_EQ(bars[i].r, bars[i].b);
    if (i > 0) {
      EXPECT_GT(bars[i].r, bars[i - 1].r + 20) << "bar " << i;
    }
  }
  EXPECT_EQ(black, world(300, 256)) << "left of the movie";
  EXPECT_EQ(black, world(850, 256)) << "right of the movie";
  EXPECT_EQ(black, ppm.At(0, 0));
  EXPECT_EQ(black, ppm.At(ppm.width - 1, ppm.height - 1));

  // The engine ran the game and saved the player's settings on the way out.
  const std::string appData = temp.File("xdg/Mirewood Games/Mirewood");
  EXPECT_TRUE(mwtest::FileExists(appData + "/UserData/00000000-0000-0000-0000-000000000000/framework.dat"));
  const std::string log = mwtest::ReadFile(appData + "/ProgramLog/Current/tsr1-debug.log");
  EXPECT_NE(std::string::npos, log.find("(Info) Product: Mirewood Games Mirewood Build: 1.0.49"));
  EXPECT_NE(std::string::npos, log.find("TScreen show. Id: framework/Screens/Intro"));
  EXPECT_NE(std::string::npos, log.find("(Info) MirewoodGame destroyed"));
  EXPECT_NE(std::string::npos, log.find("(Info) Game safe run finished."));
  EXPECT_EQ(std::string::npos, log.find("Browsing URL")) << "the demo opens no web page";
}

TEST_F(DemoTest, InterruptAndTerminateEndTheGameWithStatusZeroAfterTheFinalSave) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    mwtest::TempDir temp;
    const mwtest::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::string appData = temp.File("xdg/Mirewood Games/Mirewood");
    const std::string logPath = appData + "/ProgramLog/Current/tsr1-debug.log";
    const pid_t pid =
        StartProgram(m_game, {"XDG_DATA_HOME=" + temp.File("xdg"), "DISPLAY=" + display.Name()});
    ASSERT_NE(0, pid);
    // Signalled once the game has loaded and plays its intro.
    bool playing = false;
    for (int i = 0; i < 600 && !playing; ++i) {
      usleep(100 * 1000);
      playing =
          mwtest::FileExists(logPath) &&
          mwtest::ReadFile(logPath).find("TScreen show. Id: framework/Screens/Intro") != std::string::npos;
    }
    EXPECT_TRUE(playing);
    kill(pid, signal);
    EXPECT_EQ(0, WaitProgram(pid));
    const std::string log = mwtest::ReadFile(logPath);
    EXPECT_NE(std::string::npos, log.find("(Info) Game loop will be stopped."));
    EXPECT_NE(std::string::npos, log.find("(Info) Game safe run finished."));
    EXPECT_TRUE(mwtest::FileExists(appData + "/UserData/00000000-0000-0000-0000-000000000000/framework.dat"))
        << "the settings are saved on the way out";
  }
}

// The game time (fixed clock) of the first log line holding what, or -1.
double LoggedTime(const std::string& log, const std::string& what) {
  const std::size_t at = log.find(what);
  if (at == std::string::npos)
    return -1;
  const std::size_t lineStart = log.rfind('\n', at) + 1; // npos + 1 is 0
  const std::size_t info = log.find(" (", lineStart);
  const std::size_t timeStart = log.rfind(' ', info - 1) + 1;
  return std::atof(log.substr(timeStart, info - timeStart).c_str());
}

TEST_F(DemoTest, SkippingTheIntroReachesTheSettledMenuAndTheFirstStartKeepsTheShownLanguage) {
  mwtest::TempDir temp;
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const std::vector<std::string> env = {"MW_DEMO_SKIP_INTRO=1", "MW_DEMO_QUIT_AT_MENU=1",
                                        "XDG_DATA_HOME=" + temp.File("xdg"), "DISPLAY=" + display.Name()};
  const std::string logPath = temp.File("xdg/Mirewood Games/Mirewood/ProgramLog/Current/tsr1-debug.log");
  const std::string language = "TScreen show. Id: framework/Screens/Language";
  const std::string menu = "TScreen show. Id: framework/Screens/MainMenu";
  // Without a stop on the menu the game runs on until the wait gives up.
  ASSERT_EQ(0, RunProgram(m_game, env));
  std::string log = mwtest::ReadFile(logPath);
  EXPECT_NE(std::string::npos, log.find(language)) << "a first start asks for the language";
  EXPECT_NE(std::string::npos, log.find("Language changed. Id: EN Temporary: 0"));
  const double intro = LoggedTime(log, "TScreen show. Id: framework/Screens/Intro");
  const double shown = LoggedTime(log, menu);
  // Stamped by the run's fixed-step clock; the lines after the loop carry
  // the wall clock.
  const double quit = LoggedTime(log, "Demo run ends after ");
  ASSERT_GE(intro, 0.0);
  ASSERT_GE(shown, 0.0);
  ASSERT_GE(quit, 0.0);
  // The intro's movie lasts about 12 s; the menu assembles itself in about 4.7 s.
  EXPECT_LT(shown - intro, 0.5);
  EXPECT_GT(quit - shown, 2.0);
  EXPECT_LT(quit - shown, 6.0);

  ASSERT_EQ(0, RunProgram(m_game, env));
  log = mwtest::ReadFile(logPath);
  EXPECT_EQ(std::string::npos, log.find(language)) << "the language was chosen before";
  EXPECT_NE(std::string::npos, log.find(menu));
}

} // namespace
