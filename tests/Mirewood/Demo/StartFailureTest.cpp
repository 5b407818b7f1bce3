// What a player who starts the game from a terminal reads when it cannot
// start: the reason on standard error, with the log's place, and an end with
// status 1 instead of a game running on unseen; and when its data folder
// cannot be made, what it says while it plays on.
#include "Support/ChildProcess.h"
#include "Support/NotRegularFiles.h"
#include "Support/RefusingDisplay.h"
#include "Support/ScopedEnv.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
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
  // The game copied to a folder of its own that it may write, beside links to
  // the libraries, the file that names its data folder, and the data.
  std::string GameWithData() {
    const std::string game = GameWithoutData();
    std::filesystem::create_directory_symlink(m_bin + "/../data", m_temp.File("moved/data"));
    return game;
  }
  // The game as GameWithData, its data folder a copy made of links to the
  // data's files, so that a test may put something else in place of one.
  std::string GameWithLinkedData() {
    namespace fs = std::filesystem;
    const std::string game = GameWithoutData();
    const fs::path data = fs::canonical(m_bin + "/../data");
    const fs::path copy = m_temp.File("moved/data");
    fs::create_directories(copy);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
      const fs::path to = copy / fs::relative(entry.path(), data);
      if (entry.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(entry.path(), to);
    }
    return game;
  }
  // A file of that copy (a path below the data folder).
  std::string DataFile(const std::string& file) const { return m_temp.File("moved/data/" + file); }
  std::string LogFile() const {
    return m_temp.File("xdg/Mirewood Games/Mirewood/ProgramLog/Current/tsr1-debug.log");
  }

  mwtest::TempDir m_temp;
  std::string m_bin;
};

// Where the game cannot be shown it says why and stops: without a display,
// whether SDL's video driver is named or left to SDL (which would fall back
// to drawing nowhere), on a display that refuses every connection, and on a
// display that refuses the context of a GL driver that is missing (an X
// error, which Xlib's own handler would end the game on with no reason).
TEST_F(StartFailureTest, WhereTheGameCannotBeShownTheReasonAndTheLogAreOnStandardError) {
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const mwtest::RefusingDisplay refusing(display.Name(), 1000);
  ASSERT_FALSE(refusing.Name().empty());
  std::filesystem::create_directories(m_temp.File("no-drivers"));
  const struct {
    const char* what;
    std::vector<std::string> env;
    std::string reason; // how it begins
  } cases[] = {
      {"no driver named",
       {"SDL_VIDEODRIVER", "DISPLAY"},
       "No display was found to show the game on (DISPLAY is not set)."},
      {"x11 named",
       {"SDL_VIDEODRIVER=x11", "DISPLAY"},
       "No display was found to show the game on (DISPLAY is not set)."},
      {"a display that refuses every connection",
       {"SDL_VIDEODRIVER", "DISPLAY=" + refusing.Name()},
       "No display was found to show the game on (DISPLAY=" + refusing.Name() + ")."},
      {"the GL driver missing",
       {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.Name(), "LIBGL_DRIVERS_PATH=" + m_temp.File("no-drivers"),
        "MW_NO_MESSAGE_BOX=1"},
       "Failed to create system window. X error: BadValue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_temp.File("xdg"));
    std::vector<std::string> env = c.env;
    env.insert(env.end(), {"WAYLAND_DISPLAY", "XDG_DATA_HOME=" + m_temp.File("xdg")});
    std::string output;
    EXPECT_EQ(1, Run(m_bin + "/Mirewood", env, output));
    EXPECT_NE(std::string::npos, output.find("Mirewood: " + c.reason)) << output;
    EXPECT_NE(std::string::npos, output.find("The log is in \"" + LogFile() + "\".\n")) << output;
    EXPECT_NE(std::string::npos, mwtest::ReadFile(LogFile()).find(c.reason));
    EXPECT_EQ(std::string::npos, output.find("X Error of failed request")) << output;
  }
  EXPECT_GE(refusing.Refused(), 2) << "the refused display was tried again";
}

// A busy X server refuses connections for a while: the game tries again and
// starts, whether SDL's video driver is named or not.
TEST_F(StartFailureTest, ADisplayThatRefusesItsFirstConnectionIsTriedAgain) {
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  for (const char* driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=x11"}) {
    SCOPED_TRACE(driver);
    const mwtest::RefusingDisplay refusing(display.Name(), 1);
    ASSERT_FALSE(refusing.Name().empty());
    std::filesystem::remove_all(m_temp.File("xdg"));
    std::string output;
    EXPECT_EQ(0, Run(m_bin + "/Mirewood",
                     {driver, "DISPLAY=" + refusing.Name(), "WAYLAND_DISPLAY", "MW_DEMO_FRAMES=1",
                      "MW_NO_MESSAGE_BOX=1", "XDG_DATA_HOME=" + m_temp.File("xdg")},
                     output, 120.0));
    EXPECT_EQ(1, refusing.Refused());
    EXPECT_EQ(std::string::npos, output.find("No display")) << output;
    EXPECT_NE(std::string::npos, mwtest::ReadFile(LogFile()).find("Game safe run finished."));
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

// A stop (SIGTERM, or Ctrl+C's SIGINT) while the box of a start that fails is
// up ends the box and the game at once, with the start failure's status; the
// reason was on standard error before the box came, also where no log is
// kept (no data folder) and when the window was open (damaged data).
TEST_F(StartFailureTest, AStopDuringTheBoxEndsTheBoxAndTheGameWithTheReasonAlreadyOnStandardError) {
  ASSERT_EQ(0, mwtest::RunProgram({"xdotool", "version"})) << "xdotool is missing";
  const struct {
    const char* what;
    int signal;
    bool data;
    const char* reason;
  } cases[] = {
      {"no data folder, SIGINT", SIGINT, false, "Mirewood: The game's data folder was not found."},
      {"damaged level list, SIGTERM", SIGTERM, true, "levels.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(m_temp.File("moved"));
    std::filesystem::remove_all(m_temp.File("xdg"));
    const mwtest::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const mwtest::ScopedEnv onDisplay("DISPLAY", display.Name().c_str());
    const std::string game = c.data ? GameWithLinkedData() : GameWithoutData();
    if (c.data) {
      std::filesystem::remove(DataFile("GameData/xml/levels.xml"));
      mwtest::WriteFile(DataFile("GameData/xml/levels.xml"), "<levels><Location");
    }
    const std::string output = m_temp.File("output.txt");
    const pid_t pid =
        mwtest::StartProgram(game,
                             {"MW_NO_MESSAGE_BOX", "SDL_VIDEODRIVER=x11", "DISPLAY=" + display.Name(),
                              "XDG_DATA_HOME=" + m_temp.File("xdg"), "MW_DEMO_SKIP_INTRO=1"},
                             {}, output);
    ASSERT_NE(0, pid);
    const std::string found = m_temp.File("xdotool.out");
    const std::vector<std::string> search = {"xdotool", "search", "--onlyvisible", "--name",
                                             "TSR1 Exception"};
    bool shown = false;
    for (int i = 0; i < 600 && !shown; ++i) {
      shown = mwtest::RunProgram(search, found) == 0;
      if (!shown)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(shown) << "no box showed";
    const std::string before = mwtest::ReadFile(output);
    EXPECT_NE(std::string::npos, before.find(c.reason)) << "standard error while the box is up:\n" << before;
    kill(pid, c.signal);
    EXPECT_EQ(1, mwtest::WaitProgram(pid, 10.0)) << "the game ends at once, as a start that failed";
    EXPECT_NE(0, mwtest::RunProgram(search, found)) << "the box is gone";
  }
}

// A data file that is no regular file is taken for missing, as the game
// takes the same file missing, and the log names it with the reason: a FIFO
// level list gives a game without levels, a sound archive that is a FIFO or
// a link that loops a game without its sound; each plays on. So does a
// damaged sound archive, which the log names too.
TEST_F(StartFailureTest, ADataFileThatIsNoRegularFileIsTakenForMissingAndNamedInTheLog) {
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const struct {
    const char* file;
    std::optional<mwtest::NotRegular> kind; // none: damaged
    std::string logged;
  } cases[] = {
      {"GameData/xml/levels.xml", mwtest::NotRegular::Fifo,
       "/data/GameData/xml/levels.xml\" is taken for missing: It is a FIFO, not a regular file."},
      {"Demo.SNO", mwtest::NotRegular::Fifo,
       "/data/Demo.SNO\" is taken for missing: It is a FIFO, not a regular file."},
      {"Demo.SNO", mwtest::NotRegular::LinkLoop,
       "/data/Demo.SNO\" is taken for missing: Too many levels of symbolic links."},
      {"Demo.SNO", std::nullopt, "(Error) The audio library: the archive "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.logged);
    std::filesystem::remove_all(m_temp.File("moved"));
    std::filesystem::remove_all(m_temp.File("xdg"));
    const std::string game = GameWithLinkedData();
    if (c.kind) {
      mwtest::MakeNotRegular(*c.kind, DataFile(c.file));
    } else {
      std::filesystem::remove(DataFile(c.file));
      mwtest::WriteFile(DataFile(c.file), "SNO, cut short");
    }
    std::string output;
    EXPECT_EQ(0, Run(game,
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.Name(), "MW_DEMO_SKIP_INTRO=1",
                      "MW_DEMO_PLAY_FRAMES=30", "MW_NO_MESSAGE_BOX=1", "XDG_DATA_HOME=" + m_temp.File("xdg")},
                     output, 300.0))
        << output;
    const std::string log = mwtest::ReadFile(LogFile());
    EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
    if (c.kind) {
      EXPECT_TRUE(mwtest::IsStill(*c.kind, DataFile(c.file)));
    } else {
      EXPECT_NE(std::string::npos, log.find("Demo.SNO is damaged")) << log;
    }
  }
}

// Every file and folder below the folder, but those below the skipped ones.
std::vector<std::string> FilesBelow(const std::string& folder, const std::vector<std::string>& skipped) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    if (std::find(skipped.begin(), skipped.end(), path) != skipped.end())
      it.disable_recursion_pending();
    else
      found.push_back(path);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A data folder that cannot be made: the game plays on, says once in its box
// which folder and that nothing is saved, says it on standard error too, and
// keeps its log beside the program; nothing is written anywhere else.
TEST_F(StartFailureTest, ADataFolderThatCannotBeMadeIsToldOnceAndTheGamePlaysOnSavingNothing) {
  namespace fs = std::filesystem;
  const std::string game = GameWithData();
  const std::string beside = m_temp.File("moved/bin/Mirewood.ApplicationData");
  fs::create_directories(m_temp.File("home"));
  // Root may write anywhere: in a user namespace the game runs as another
  // user, so that the folder's rights hold for it.
  const bool root = geteuid() == 0;
  mwtest::WriteFile(m_temp.File("file"), "a file");
  fs::create_directory(m_temp.File("read-only"));
  fs::permissions(m_temp.File("read-only"), fs::perms::owner_read | fs::perms::owner_exec |
                                                fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
  // The box names the folder the player must set right: from the home
  // folder as ~/..., else whole.
  mwtest::WriteFile(m_temp.File("home/.local"), "a file");
  fs::create_directories(m_temp.File("taken/Mirewood Games"));
  mwtest::WriteFile(m_temp.File("taken/Mirewood Games/Mirewood"), "a file");
  const struct {
    const char* what;
    const char* xdg; // none: XDG_DATA_HOME is not set
    const char* words;
    std::string folder;
  } cases[] = {
      {"XDG_DATA_HOME names a file", "file", "Not a directory", m_temp.File("file")},
      {"XDG_DATA_HOME names a folder that refuses writes", "read-only", "Permission denied",
       m_temp.File("read-only")},
      {"XDG_DATA_HOME names a folder that cannot be made", "read-only/data", "Permission denied",
       m_temp.File("read-only")},
      {"~/.local is a file", nullptr, "Not a directory", "~/.local"},
      {"the data folder itself is a file", "taken", "Not a directory",
       m_temp.File("taken/Mirewood Games/Mirewood")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string xdg = c.xdg ? m_temp.File(c.xdg) : m_temp.File("home/.local/share");
    fs::remove_all(beside);
    const std::string file = m_temp.File("output.txt");
    const std::vector<std::string> before = FilesBelow(m_temp.Path(), {beside, file});
    const std::vector<std::string> env = {
        "MW_DEMO_SKIP_INTRO=1", "MW_DEMO_PLAY_FRAMES=30", "MW_NO_MESSAGE_BOX=1",
        c.xdg ? "XDG_DATA_HOME=" + xdg : std::string("XDG_DATA_HOME"), "HOME=" + m_temp.File("home"),
        // the GL driver's cache is none of the game's files
        "MESA_SHADER_CACHE_DISABLE=true"};
    const pid_t pid =
        root ? mwtest::StartProgram("/usr/bin/unshare", env,
                                    {"--user", "--map-user=1000", "--map-group=1000", game}, file)
             : mwtest::StartProgram(game, env, {}, file);
    ASSERT_NE(0, pid);
    EXPECT_EQ(0, mwtest::WaitWorkingProgram(pid)) << "it plays and ends as a game does";
    const std::string output = mwtest::ReadFile(file);

    const std::string data = xdg + "/Mirewood Games/Mirewood";
    const std::string log = beside + "/ProgramLog/Current/tsr1-debug.log";
    EXPECT_NE(std::string::npos,
              output.find("Mirewood: Error creating directory \"" + data + "\". " + c.words +
                          ". Nothing is saved in this run.\nThe log is in \"" + log + "\".\n"))
        << output;
    ASSERT_TRUE(mwtest::FileExists(log));
    const std::string logged = mwtest::ReadFile(log);
    EXPECT_NE(std::string::npos, logged.find("TScreen show. Id: framework/Screens/MainMenu")) << logged;
    EXPECT_NE(std::string::npos, logged.find("New player created.")) << "a player is made for play";
    // One box: the folder by name and the system's words; nothing else told.
    const std::string box =
        "Message box \"Attention\": The folder for your progress and settings could not be "
        "made. The game runs, but nothing is saved in this run: what you play and change is "
        "lost when the game ends.\n\nFolder: " +
        c.folder + " (" + c.words + ")\n";
    EXPECT_NE(std::string::npos, logged.find(box)) << logged;
    std::size_t boxes = 0;
    for (std::size_t at = logged.find("Message box"); at != std::string::npos;
         at = logged.find("Message box", at + 1))
      ++boxes;
    EXPECT_EQ(1u, boxes) << logged;

    EXPECT_EQ(before, FilesBelow(m_temp.Path(), {beside, file})) << "nothing is written but the log";
    EXPECT_FALSE(fs::exists(m_bin + "/Mirewood.ApplicationData"));
  }
}

// Every file below the folder with its bytes (a folder as "(folder)"), but
// those below the skipped one.
std::map<std::string, std::string> Contents(const std::string& folder, const std::string& skipped) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> contents;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    if (path == skipped)
      it.disable_recursion_pending();
    else
      contents[path] = it->is_directory() ? "(folder)" : mwtest::ReadFile(path);
  }
  return contents;
}

// The player folders below UserData, and how many players the list names.
std::vector<std::string> PlayerFolders(const std::string& userData) {
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(userData))
    if (entry.is_directory() && entry.path().filename() != "00000000-0000-0000-0000-000000000000")
      folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// Two games on one data folder would each keep and write their own player
// list: the second start is told that the game runs and ends with status 0
// before it writes anything there, while the first plays on undisturbed; the
// hold ends with the game, even when it is killed.
TEST_F(StartFailureTest, ASecondGameOnOneDataFolderIsToldTheGameRunsAndLeavesTheFirstAlone) {
  const mwtest::PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const std::string game = GameWithData();
  const std::string data = m_temp.File("xdg/Mirewood Games/Mirewood");
  const std::string besideLog =
      m_temp.File("moved/bin/Mirewood.ApplicationData/ProgramLog/Current/tsr1-debug.log");
  const std::string told = "Mirewood is already running. Only one game at a time can use the players and "
                           "saved games in \"" +
                           data + "\".";
  const std::vector<std::string> common = {"XDG_DATA_HOME=" + m_temp.File("xdg"), "DISPLAY=" + display.Name(),
                                           "MW_NO_MESSAGE_BOX=1", "MW_DEMO_SKIP_INTRO=1"};
  const auto with = [&](std::vector<std::string> env, const std::string& extra) {
    env.push_back(extra);
    return env;
  };
  const std::vector<std::string> plays = with(common, "MW_DEMO_PLAY_FRAMES=30");

  // Started together on a fresh folder: one plays and makes the one player,
  // the other is refused.
  const pid_t first = mwtest::StartProgram(game, plays, {}, m_temp.File("first.txt"));
  const pid_t second = mwtest::StartProgram(game, plays, {}, m_temp.File("second.txt"));
  ASSERT_NE(0, first);
  ASSERT_NE(0, second);
  EXPECT_EQ(0, mwtest::WaitWorkingProgram(first));
  EXPECT_EQ(0, mwtest::WaitWorkingProgram(second));
  const std::string outputs[] = {mwtest::ReadFile(m_temp.File("first.txt")),
                                 mwtest::ReadFile(m_temp.File("second.txt"))};
  int refused = 0;
  for (const std::string& output : outputs)
    if (output.find("Mirewood: " + told + "\n") != std::string::npos)
      ++refused;
  EXPECT_EQ(1, refused) << outputs[0] << "\n---\n" << outputs[1];
  const std::vector<std::string> players = PlayerFolders(data + "/UserData");
  ASSERT_EQ(1u, players.size());
  const std::string list = mwtest::ReadFile(data + "/UserData/PlayerManager.xml");
  EXPECT_NE(std::string::npos, list.find(players[0])) << list;
  EXPECT_NE(std::string::npos, mwtest::ReadFile(besideLog).find("Message box \"Mirewood\": " + told));

  // A game on the main menu, and a second start while it runs. The last
  // run's log goes first, so that the menu is this game's.
  const std::string log = data + "/ProgramLog/Current/tsr1-debug.log";
  std::filesystem::remove(log);
  const pid_t running = mwtest::StartProgram(game, common, {}, m_temp.File("running.txt"));
  ASSERT_NE(0, running);
  bool onMenu = false;
  for (int i = 0; i < 1200 && !onMenu; ++i) {
    usleep(100 * 1000);
    onMenu = mwtest::FileExists(log) &&
             mwtest::ReadFile(log).find("TScreen show. Id: framework/Screens/MainMenu") != std::string::npos;
  }
  ASSERT_TRUE(onMenu) << "the first game never showed its menu";
  const std::map<std::string, std::string> before = Contents(data, data + "/ProgramLog/Current");
  const std::string logBefore = mwtest::ReadFile(log);
  std::string output;
  EXPECT_EQ(0, Run(game, plays, output));
  EXPECT_NE(std::string::npos, output.find("Mirewood: " + told + "\n")) << output;
  EXPECT_EQ(before, Contents(data, data + "/ProgramLog/Current"))
      << "the second start wrote to the data folder";
  const std::string logAfter = mwtest::ReadFile(log);
  EXPECT_EQ(logBefore, logAfter.substr(0, logBefore.size())) << "the first game's log was moved or cut";
  EXPECT_EQ(std::string::npos, logAfter.find(told));
  int status = 0;
  EXPECT_EQ(0, waitpid(running, &status, WNOHANG)) << "the first game ended";

  // Killed, it holds the folder no more: the next start plays.
  kill(running, SIGKILL);
  EXPECT_EQ(-1, mwtest::WaitProgram(running, 30.0));
  EXPECT_EQ(0, Run(game, plays, output));
  EXPECT_EQ(std::string::npos, output.find("already running")) << output;
  EXPECT_NE(std::string::npos, mwtest::ReadFile(log).find("TScreen show. Id: framework/Screens/MainMenu"));
  EXPECT_EQ(players, PlayerFolders(data + "/UserData"));
}

} // namespace
