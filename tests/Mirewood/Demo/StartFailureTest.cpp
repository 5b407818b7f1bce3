// What a player who starts the game from a terminal reads when it cannot
// start: the reason on standard error, with the log's place, and an end with
// status 1 instead of a game running on unseen.
#include "Support/ChildProcess.h"
#include "Support/ScopedEnv.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class StartFailureTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* binaryDir = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binaryDir);
    m_bin = std::string(binaryDir) + "/bin";
  }
  // The game's output and errors, and its exit status (-1: still running
  // after the time-out, then killed).
  int Run(const std::string& program, const std::vector<std::string>& env, std::string& output,
          double timeout = 60.0) {
    const std::string file = m_temp.File("output.txt");
    const pid_t pid = mwtest::StartProgram(program, env, {}, file);
    if (!pid)
      return -2;
    const int status = mwtest::WaitProgram(pid, timeout);
    output = mwtest::ReadFile(file);
    return status;
  }
  // The game copied to a folder of its own, beside links to the libraries
  // and the file that names its data folder, which is not there.
  std::string GameWithoutData() {
    namespace fs = std::filesystem;
    const fs::path bin = m_temp.File("moved/bin");
    fs::create_directories(bin);
    fs::copy_file(m_bin + "/Mirewood", bin / "Mirewood");
    for (const fs::directory_entry& entry : fs::directory_iterator(m_bin)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".so") != std::string::npos || name == "Mirewood.ResourceLoader.xml")
        fs::create_symlink(entry.path(), bin / name);
    }
    return (bin / "Mirewood").string();
  }
  std::string LogFile() const {
    return m_temp.File("xdg/Mirewood Games/Mirewood/ProgramLog/Current/tsr1-debug.log");
  }

  mwtest::TempDir m_temp;
  std::string m_bin;
};

// Without a display the game says so and stops, whether SDL's video driver
// is named or left to SDL (which would fall back to drawing nowhere).
TEST_F(StartFailureTest, WithoutADisplayTheReasonAndTheLogAreOnStandardError) {
  const struct {
    const char* what;
    std::string driver;
    const char* reason;
  } cases[] = {
      {"no driver named", "SDL_VIDEODRIVER",
       "No display was found to show the game on (DISPLAY is not set)."},
      {"x11 named", "SDL_VIDEODRIVER=x11", "No display was found to show the game on (DISPLAY is not set)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string output;
    EXPECT_EQ(1,
              Run(m_bin + "/Mirewood",
                  {c.driver, "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME=" + m_temp.File("xdg")}, output));
    EXPECT_NE(std::string::npos, output.find(std::string("Mirewood: ") + c.reason + "\n")) << output;
    EXPECT_NE(std::string::npos, output.find("The log is in \"" + LogFile() + "\".\n")) << output;
    EXPECT_NE(std::string::npos, mwtest::ReadFile(LogFile()).find(c.reason));
  }
}

// A missing data folder is named with the place it was looked for; no log
// is written without the data's settings.
TEST_F(StartFailureTest, AMissingDataFolderIsNamedOnStandardError) {
  const std::string game = GameWithoutData();
  std::string output;
  EXPECT_EQ(1, Run(game, {"DISPLAY", "XDG_DATA_HOME=" + m_temp.File("xdg")}, output));
  EXPECT_NE(std::string::npos,
            output.find("Mirewood: The game's data folder was not found. It was looked for at \"" +
                        m_temp.File("moved/bin") + "/../data\".\n"))
      << output;
  EXPECT_EQ(std::string::npos, output.find("The log is in")) << output;
}

// Where an X server runs, the box that tells it shows, even on a bare server
// without the fonts SDL's own box asks for, and Return closes it.
TEST_F(StartFailureTest, AMissingDataFolderIsShownInABoxOnABareXServer) {
  ASSERT_EQ(0, mwtest::RunProgram({"xdotool", "version"})) << "xdotool is missing";
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const mwtest::ScopedEnv onDisplay("DISPLAY", display.Name().c_str());
  const std::string game = GameWithoutData();
  const pid_t pid = mwtest::StartProgram(
      game, {"MW_NO_MESSAGE_BOX", "DISPLAY=" + display.Name(), "XDG_DATA_HOME=" + m_temp.File("xdg")}, {},
      m_temp.File("output.txt"));
  ASSERT_NE(0, pid);
  const std::string found = m_temp.File("xdotool.out");
  std::string window;
  for (int i = 0; i < 300 && window.empty(); ++i) {
    if (mwtest::RunProgram({"xdotool", "search", "--onlyvisible", "--name", "TSR1 Exception"}, found) == 0)
      std::istringstream(mwtest::ReadFile(found)) >> window;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(window.empty()) << "no box showed";
  if (!window.empty()) {
    // The box takes the input focus when it shows.
    EXPECT_EQ(0, mwtest::RunProgram({"xdotool", "key", "Return"}));
  }
  EXPECT_EQ(1, mwtest::WaitProgram(pid, 30.0)) << "Return closes the box and the game ends";
  EXPECT_NE(std::string::npos, mwtest::ReadFile(m_temp.File("output.txt")).find("data folder was not found"));
}

} // namespace
