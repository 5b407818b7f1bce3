#include "Tessera/Game/GameTestSupport.h"
#include "Tessera/Tools/ToolsFixture.h"
#include "Tessera/Window/WindowTestDoubles.h"

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/GameEngineCore.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Game/QuitException.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/BalanceTrackingStorage.h>
#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using gametest::LoopScreen;
using tsr::e_FunctionExitResult;
using tsr::GameEngine;
using tsr::RefCounterPtr;

namespace {

// The body of the test game, set by each test, and the manager it runs with.
std::function<e_FunctionExitResult(tsr::ScreenManager&)> g_body;
tsr::ScreenManager* g_manager = nullptr;

// Forwards the engine's call to g_body, so one game type serves every test. g_manager is valid
// only while the body runs; code called from inside a frame uses it to reach the manager.
class TestGame : public tsr::Game {
public:
  e_FunctionExitResult RunGame(tsr::ScreenManager& screens) override {
    g_manager = &screens;
    const e_FunctionExitResult result = g_body(screens);
    g_manager = nullptr;
    return result;
  }
};

// Wakes the frame loop every 20 ms: when another program's window takes the
// focus, the inactive game blocks until the next event.
class WakeTicker {
public:
  // The thread starts inside the initialiser list and reads m_stop at once, so m_stop has to be
  // constructed already. SDL copies the pushed event into its queue, so the local one may go out
  // of scope.
  WakeTicker()
      : m_thread([this] {
          while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            SDL_PushEvent(&event);
          }
        }) {}
  // The flag comes first, or join would wait forever. Destroying a thread that is still joinable
  // would end the process, so the join can not be left out. It may wait out one last 20 ms sleep.
  ~WakeTicker() {
    m_stop = true;
    m_thread.join();
  }

private:
  // Declared before m_thread on purpose: members are constructed in this order, and the thread
  // reads the flag from its first moment.
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Counts how often the resource cache is cleared while it is registered as a sink. It has to be
// removed from the loader before it goes out of scope.
struct CacheWatch : tsr::ResourceLoaderEventSink {
  void OnResourceLoaderCacheCleared(tsr::ResourceLoader&) override { ++cleared; }
  int cleared = 0;
};

// Gives each test its own data folder, desktop and framework settings, with helpers to run the
// game and read what it left behind.
class GameEngineTest : public gametest::GameFixture {
protected:
  void SetUp() override {
    // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body.
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "these tests need a display";
    GameFixture::SetUp();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv below may invalidate the pointer that getenv returned. m_hadXdg keeps
    // an unset variable apart from an empty one, so that TearDown can restore either state.
    m_oldXdg = xdg ? xdg : "";
    m_hadXdg = xdg != nullptr;
    setenv("XDG_DATA_HOME", m_temp.File("xdg").c_str(), 1);
    // URLs opened through xdg-open reach this program instead of a browser, and its calls and
    // arguments can be checked.
    fakes = std::make_unique<mwtest::FakePrograms>(m_temp.File("bin"));
    fakes->Install("xdg-open");
    // Fetched before Replace, because the test desktop is built on top of the desktop in use until
    // now.
    tsr::Desktop& system = tsr::Desktop::Instance();
    // Full screen in the virtual display's one mode.
    monitor = new wintest::TestMonitor({tsr::VideoMode(800, 600, 32), tsr::VideoMode(1280, 1024, 32)},
                                       tsr::VideoMode(1280, 1024, 32), tsr::RectT<int>(0, 0, 1280, 1024));
    desktop = std::make_unique<wintest::TestDesktop>(*monitor, &system);
    tsr::Desktop::Replace(desktop.get());
    // Without a company or project in the settings the engine uses its default folder names, the
    // ones AppData() relies on.
    Framework("");
    Put("GameData/xml/text_framework.xml",
        "<Texts><ApplicationTitle><EN>Engine test</EN></ApplicationTitle></Texts>");
  }
  void TearDown() override {
    // The global desktop is put back before the test one is destroyed, so it does not point at a
    // dead object. The monitor goes after the desktop that was built from it.
    tsr::Desktop::Replace(nullptr);
    desktop.reset();
    monitor = nullptr;
    fakes.reset();
    if (m_hadXdg)
      setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    // The F5 test switches debug mode on; this keeps it from leaking into the next test.
    tsr::RuntimeEnvironment::Init(false, false);
    // The body often captures locals of the test by reference, and those are gone by now.
    g_body = nullptr;
    GameFixture::TearDown();
  }
  // The framework settings with extra elements.
  void Framework(const std::string& extra) {
    // The debug log is on because most checks read it, and the game starts windowed. The extra
    // text goes in as further children of the root element, next to the fixed ones.
    Put("GameData/xml/framework.xml",
        "<framework><DebugLog>true</DebugLog><Window><Fullscreen>false</Fullscreen>"
        "<Resolutions><FixedModes>800x600, 1280x1024</FixedModes></Resolutions></Window>"
        "<Locale><StandardLanguage>EN</StandardLanguage><Languages>EN</Languages></Locale>"
        "<TSonoMusic><MainMusic><Start>Garden Theme</Start></MainMusic></TSonoMusic>" +
            extra + "</framework>");
    // A copy loaded earlier would otherwise hide the file just written, for instance when a test
    // calls this again after SetUp.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  std::string AppData() const { return m_temp.File("xdg/CompanyNotSet/ProjectNameNotSet"); }
  // The default player's saved framework settings.
  std::string SavedSettings() const {
    return AppData() + "/UserData/00000000-0000-0000-0000-000000000000/framework.dat";
  }
  // Closes the streams first so that everything logged is in the file. A missing log gives an
  // empty string, in which Count finds nothing, so tests can also check that no record was
  // written.
  std::string MainLog() {
    tsr::DebugLog::Instance().CloseStreams();
    const std::string path = AppData() + "/ProgramLog/Current/tsr1-debug.log";
    return mwtest::FileExists(path) ? mwtest::ReadFile(path) : std::string();
  }
  // The search goes on one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  static int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++count;
    return count;
  }
  // Runs the test game with a main screen doing a step each frame.
  e_FunctionExitResult RunWithScreen(std::function<void(LoopScreen&, int)> step) {
    // The step is copied into the body, since g_body stays set after this function has returned.
    g_body = [step](tsr::ScreenManager& screens) {
      const RefCounterPtr<LoopScreen> screen = new LoopScreen(screens.GetContext());
      // The pointer is captured by reference. A captured copy would make the screen hold a
      // reference to itself and never be freed.
      screen->onCalc = [&](int frame) { step(*screen, frame); };
      // Lives just as long as the main screen's loop: it is destroyed, and its thread joined,
      // before the body returns.
      const WakeTicker ticker;
      screens.ShowMainScreen(*screen, true, 0.0);
      return tsr::e_FunctionExitResult_Finished;
    };
    // The three numbers are the game's version; they appear in the log as "Build: 1.0.49".
    return GameEngine::RunGame<TestGame>(1, 0, 49);
  }

  std::unique_ptr<mwtest::FakePrograms> fakes;
  // Shared with the desktop, so a test can change the offered modes through this pointer after
  // SetUp.
  RefCounterPtr<wintest::TestMonitor> monitor;
  std::unique_ptr<wintest::TestDesktop> desktop;

private:
  std::string m_oldXdg;
  bool m_hadXdg = false;
};

TEST_F(GameEngineTest, BootsLogsTheEnvironmentAndBrowsesTheExitPage) {
  Framework("<URLs><GameExitVisitURL>https://example.com/bye</GameExitVisitURL></URLs>");
  bool sawContext = false;
  g_body = [&](tsr::ScreenManager& screens) {
    tsr::GameContext& context = screens.GetContext();
    sawContext = context.IsGameLoopRunning() && context.GetWindow().GetTitle() == L"Engine test";
    // An arbitrary value, to show that RunGame hands the game's own result back unchanged.
    return static_cast<e_FunctionExitResult>(7);
  };
  EXPECT_EQ(7, GameEngine::RunGame<TestGame>(1, 0, 49));
  EXPECT_TRUE(sawContext);
  const std::string log = MainLog();
  // Read at run time, so the expected record follows the loaded data instead of a fixed number.
  const unsigned resources = tsr::ResourceLoader::Instance().Data().GetResourceVersion();
  const std::vector<std::string> records = {
      "(Info) Product: CompanyNotSet ProjectNameNotSet Build: 1.0.49 Framework: 1.2.0 GameData: " +
          std::to_string(resources) + "\n",
      "(Info) Operation System: ",
      "(Info) Application directory: ",
      "(Info) Hardware: ",
      "(Info) Game loop finished.\n",
      "(Info) Game safe run finished.\n",
      "(Info) Browsing URL on game exit: \"https://example.com/bye\"\n",
      "(Info) URL browsed successfully.\n"};
  std::size_t at = 0;
  // Each search starts behind the previous hit, so the records must appear in this order, though
  // others may lie between them.
  for (const std::string& record : records) {
    const std::size_t found = log.find(record, at);
    ASSERT_NE(std::string::npos, found) << record << "\nin\n" << log;
    at = found + record.size();
  }
  EXPECT_EQ(1, fakes->Calls());
  EXPECT_EQ((std::vector<std::string>{"https://example.com/bye"}), fakes->Arguments());
  // The active player's settings were saved at the end.
  EXPECT_TRUE(mwtest::FileExists(SavedSettings())) << log;
}

// Another process holding the data folder (as a running game does) refuses
// the run before its window, its game or its exit page, and before anything
// of it goes into that folder; once that process has ended the next run plays.
TEST_F(GameEngineTest, ADataFolderHeldByAnotherProcessEndsTheRunQuietlyAndWritesNothingThere) {
  Framework("<GameTitle>Engine "
            "test</GameTitle><URLs><GameExitVisitURL>https://example.com/bye</GameExitVisitURL></URLs>");
  std::filesystem::create_directories(AppData());
  // A marker that must be the folder's only content after the refused run.
  mwtest::WriteFile(AppData() + "/kept", "kept");
  // Two pipes keep the processes in step: the child reports the lock through ready, and waits on
  // hold until the parent closes its end.
  int ready[2], hold[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(hold));
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    close(ready[0]);
    // The child must drop its copy of the write end, or its read below would never see the end of
    // the pipe.
    close(hold[1]);
    // The lock is taken on the folder itself, so it adds no file to the listing checked later.
    const int folder = open(AppData().c_str(), O_RDONLY | O_DIRECTORY);
    const char byte = 1;
    // Any failure leaves without sending the byte. The pipe then closes, the parent's read returns
    // 0 instead of 1, and the test fails rather than hangs. _exit skips the exit handlers
    // inherited from the test process.
    if (folder < 0 || flock(folder, LOCK_EX) != 0 || write(ready[1], &byte, 1) != 1)
      _exit(3);
    char none;
    (void)!read(hold[0], &none, 1); // until the test lets go
    _exit(0);
  }
  // With the parent's copy closed, a child that dies early gives an end of file here instead of a
  // read that blocks.
  close(ready[1]);
  close(hold[0]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1)) << "the holder did not lock the folder";
  close(ready[0]);

  bool played = false;
  g_body = [&](tsr::ScreenManager&) {
    played = true;
    return tsr::e_FunctionExitResult_Finished;
  };
  EXPECT_EQ(tsr::e_FunctionExitResult_None, GameEngine::RunGame<TestGame>(1, 0, 49));
  EXPECT_TRUE(tsr::RuntimeEnvironment::CheckOtherInstance());
  EXPECT_FALSE(played);
  EXPECT_EQ(0, fakes->Calls()) << "an exit page opened";
  // Lists the whole data tree, so a stray log, lock file or player folder would show up. Iteration
  // order is unspecified, hence the sort.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_temp.File("xdg")))
    entries.push_back(entry.path().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ((std::vector<std::string>{m_temp.File("xdg/CompanyNotSet"), AppData(), AppData() + "/kept"}),
            entries);
  tsr::DebugLog::Instance().CloseStreams();
  const std::string told = "Engine test is already running. Only one game at a time can use the players and "
                           "saved games in \"" +
                           AppData() + "\".";
  // The refusal is logged under appdata, as the held folder must stay untouched.
  const std::string log = mwtest::ReadFile(m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log"));
  EXPECT_EQ(1, Count(log, "Message box \"Engine test\": " + told)) << log;

  // Closing the last write end ends the child's read. Waiting for its exit makes sure the lock is
  // gone before the second run starts.
  close(hold[1]);
  int status = 0;
  ASSERT_EQ(holder, waitpid(holder, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tsr::e_FunctionExitResult_Finished, GameEngine::RunGame<TestGame>(1, 0, 49));
  EXPECT_FALSE(tsr::RuntimeEnvironment::CheckOtherInstance());
  EXPECT_TRUE(played);
  // The total over both runs: none from the refused one, one from the played one.
  EXPECT_EQ(1, fakes->Calls());
}

// Calls BrowseUrlOnExit directly, without a run. An address that is refused or a program that
// fails must end in a log record, not in an exception.
TEST_F(GameEngineTest, TheExitPageNeverRaises) {
  struct Case {
    const char* url;
    const char* status;
    int calls;
    const char* record;
  };
  // The ftp address is refused before any program starts, so its count is 0; the https one does
  // start the program, which then reports failure through status 1.
  const Case cases[] = {
      {"", "0", 0, nullptr},
      {"ftp://example.com/bye", "0", 0,
       "(Error) Error browsing URL on game exit. Error:Failed to browse URL."},
      {"https://example.com/bye", "1", 1,
       "(Error) Error browsing URL on game exit. Error:Failed to browse URL."},
      {"mailto:team@example.com", "0", 1, "(Info) URL browsed successfully."},
  };
  // The fake's counter is never reset, so the expected value adds up over the cases: 0, 0, 1, 2.
  int calls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Framework(std::string("<URLs><GameExitVisitURL>") + c.url + "</GameExitVisitURL></URLs>");
    mwtest::WriteFile(fakes->Bin() + "/status", c.status);
    const std::string log = m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log");
    // Closed before the file is removed, otherwise an open stream would go on writing to the
    // deleted file. Each case thus sees only its own records.
    tsr::DebugLog::Instance().CloseStreams();
    std::filesystem::remove(log);
    GameEngine::BrowseUrlOnExit(tsr::e_FunctionExitResult_Error);
    tsr::DebugLog::Instance().CloseStreams();
    const std::string text = mwtest::FileExists(log) ? mwtest::ReadFile(log) : std::string();
    calls += c.calls;
    EXPECT_EQ(calls, fakes->Calls());
    if (c.record)
      EXPECT_EQ(1, Count(text, c.record)) << text;
    else
      EXPECT_EQ(0, Count(text, "URL")) << text;
  }
}

TEST_F(GameEngineTest, ProjectStrings) {
  struct Case {
    const char* settings;
    tsr::e_ProjectString which;
    std::wstring expected;
  };
  // The short title falls back to the title, and only then to the default. The last case passes a
  // value outside the listed strings and expects an empty result.
  const Case cases[] = {
      {"", tsr::e_ProjectString_Company, L"CompanyNotSet"},
      {"", tsr::e_ProjectString_Project, L"ProjectNameNotSet"},
      {"", tsr::e_ProjectString_GameTitle, L"GameTitleNotSet"},
      {"", tsr::e_ProjectString_GameShortTitle, L"GameTitleNotSet"},
      {"<GameTitle>Mirewood</GameTitle>", tsr::e_ProjectString_GameShortTitle, L"Mirewood"},
      {"<GameTitle>Mirewood</GameTitle><GameShortTitle>MW</GameShortTitle>",
       tsr::e_ProjectString_GameShortTitle, L"MW"},
      {"<Company>Acme</Company>", static_cast<tsr::e_ProjectString>(9), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Framework(c.settings);
    EXPECT_EQ(c.expected, tsr::GameEngineCore::GetProjectString(c.which));
  }
}

TEST_F(GameEngineTest, StartUpSwitchesFollowTheSettings) {
  struct Case {
    const char* settings;
    bool log, crashMonitor, balance;
    std::wstring prefix;
  };
  // Crash handling switches the log on by itself, while balance tracking leaves it off. As the
  // last case follows two with the log on, it also shows that initialising again switches it off.
  const Case cases[] = {
      {"", false, false, false, L""},
      {"<DebugLog>true</DebugLog>", true, false, false, L""},
      {"<CrashHandling><Enable>true</Enable></CrashHandling>", true, true, false, L""},
      {"<BalanceTracking><Enable>true</Enable><TablesPrefix>mw_</TablesPrefix></BalanceTracking>", false,
       false, true, L"mw_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Written out in full because Framework() always enables the debug log, which is one of the
    // switches under test.
    Put("GameData/xml/framework.xml",
        std::string(
            "<framework><Locale><StandardLanguage>EN</StandardLanguage><Languages>EN</Languages></Locale>") +
            c.settings + "</framework>");
    tsr::ResourceLoader::Instance().ClearCache();
    tsr::GameEngineCore::InitializeFrameworkForGame();
    EXPECT_EQ(c.log, tsr::DebugLog::Instance().IsEnabled());
    EXPECT_EQ(c.crashMonitor, tsr::CrashMonitor::Instance().IsStarted());
    EXPECT_EQ(c.balance, tsr::BalanceTrackingStorage::Instance().IsEnabled());
    EXPECT_EQ(c.prefix, tsr::BalanceTrackingStorage::Instance().GetTablesPrefix());
    // Stopped so that the next case sees only what its own settings start.
    tsr::CrashMonitor::Instance().Stop();
  }
}

// Both names contain a path separator. Used as they are, "../evil" below the xdg folder would lead
// to "evil" in the temporary folder, which is why that path must not exist at the end.
TEST_F(GameEngineTest, RefusedFolderNamesFallBackToTheDefaults) {
  Framework("<Company>../evil</Company><Project>Mire/wood</Project>");
  g_body = [](tsr::ScreenManager&) { return tsr::e_FunctionExitResult_Finished; };
  EXPECT_EQ(tsr::e_FunctionExitResult_Finished, GameEngine::RunGame<TestGame>(1, 0, 49));
  EXPECT_EQ(m_temp.WPath() + L"/xdg/CompanyNotSet/ProjectNameNotSet",
            tsr::ApplicationDataStorage::Instance().GetRootDirectory());
  const std::string log = MainLog();
  EXPECT_EQ(1, Count(log, "The setting \"Company\" can not name a folder")) << log;
  EXPECT_EQ(1, Count(log, "The setting \"Project\" can not name a folder")) << log;
  EXPECT_FALSE(std::filesystem::exists(m_temp.File("evil")));
}

TEST_F(GameEngineTest, FailedRunsAreReportedOnceAndStillEndCleanly) {
  Framework("<URLs><GameExitVisitURL>https://example.com/bye</GameExitVisitURL></URLs>");
  struct Case {
    const char* name;
    std::function<e_FunctionExitResult()> body;
    bool breakSave;
    e_FunctionExitResult result;
    int reports;
  };
  // The second case fails twice, in the game and in the save, yet expects a single exception
  // report. A quit is no error: no report, and the result None.
  const Case cases[] = {
      {"exception",
       []() -> e_FunctionExitResult { tsr::ExceptionStream() << L"Broken level." << tsr::ExceptionEnd; },
       false, tsr::e_FunctionExitResult_Error, 1},
      {"exception, failing save",
       []() -> e_FunctionExitResult { tsr::ExceptionStream() << L"Broken level." << tsr::ExceptionEnd; },
       true, tsr::e_FunctionExitResult_Error, 1},
      {"quit", []() -> e_FunctionExitResult { throw tsr::impl::QuitException(); }, false,
       tsr::e_FunctionExitResult_None, 0},
  };
  int browsed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the log and the saved settings of the previous case, so the counts below belong to
    // this one alone.
    std::filesystem::remove_all(AppData());
    if (c.breakSave) {
      // A file where the players' folder belongs.
      std::filesystem::create_directories(AppData());
      mwtest::WriteFile(AppData() + "/UserData", "in the way");
    }
    bool windowSeen = false;
    // Holds its own reference beyond the run. A count of 1 afterwards means that this is the last
    // one left.
    tsr::RefCounterPtr<tsr::Window> window;
    g_body = [&](tsr::ScreenManager& screens) {
      window = &screens.GetContext().GetWindow();
      windowSeen = true;
      return c.body();
    };
    EXPECT_EQ(c.result, GameEngine::RunGame<TestGame>(1, 0, 49));
    ASSERT_TRUE(windowSeen);
    // The engine let go of the window.
    EXPECT_EQ(1, window->GetRefCount());
    window = nullptr;
    const std::string log = MainLog();
    EXPECT_EQ(c.reports, Count(log, "TSR1 Exception")) << log;
    EXPECT_EQ(1, Count(log, "Game loop finished.")) << log;
    EXPECT_EQ(1, Count(log, "Game safe run finished.")) << log;
    // Settings saved, or the failure logged.
    if (c.breakSave)
      EXPECT_EQ(1, Count(log, "(Error) The player's settings could not be saved")) << log;
    else
      EXPECT_TRUE(mwtest::FileExists(SavedSettings())) << log;
    // A failed or quit run still opens the exit page, once per case.
    EXPECT_EQ(++browsed, fakes->Calls());
  }
  // Anything else passes through: no records, no exit page.
  std::filesystem::remove_all(AppData());
  // An exception type the engine does not handle has to reach the caller of RunGame.
  g_body = [](tsr::ScreenManager&) -> e_FunctionExitResult { throw std::runtime_error("not ours"); };
  EXPECT_THROW(GameEngine::RunGame<TestGame>(1, 0, 49), std::runtime_error);
  EXPECT_EQ(0, Count(MainLog(), "Game safe run finished."));
  EXPECT_EQ(browsed, fakes->Calls());
}

// Signals the close request straight to the window's sinks, so its effect can be checked within
// the same frame. The third request comes after the stop and must not log it again.
TEST_F(GameEngineTest, CloseRequestsStopTheGameOnce) {
  int stoppedAt = 0;
  RunWithScreen([&](LoopScreen& screen, int frame) {
    tsr::GameContext& context = screen.GetContext();
    tsr::Window& window = screen.GetWindow();
    if (frame == 3) {
      // Ignored while quitting is prevented.
      context.SetPreventQuitFlag(true);
      window.Signal(&tsr::WindowEventSink::OnWindowWantToClose, window, false);
      EXPECT_TRUE(context.IsGameLoopRunning());
      context.SetPreventQuitFlag(false);
      window.Signal(&tsr::WindowEventSink::OnWindowWantToClose, window, false);
      EXPECT_FALSE(context.IsGameLoopRunning());
      window.Signal(&tsr::WindowEventSink::OnWindowWantToClose, window, false);
      EXPECT_FALSE(context.GetPreventQuitFlag());
      stoppedAt = frame;
    }
  });
  EXPECT_EQ(3, stoppedAt);
  EXPECT_EQ(1, Count(MainLog(), "Game loop will be stopped."));
}

// If the engine did not handle SIGINT, the default action would end the whole test process. The
// stop may take a few frames to show, so the check uses a bound and not an exact frame.
TEST_F(GameEngineTest, ControlCStopsTheGameLikeAClose) {
  int raisedAt = 0, frames = 0;
  RunWithScreen([&](LoopScreen&, int frame) {
    frames = frame;
    if (frame == 3) {
      raisedAt = frame;
      std::raise(SIGINT);
    }
  });
  EXPECT_EQ(3, raisedAt);
  EXPECT_LT(frames, 10) << "the loop ends within a few frames";
  EXPECT_EQ(1, Count(MainLog(), "Game loop will be stopped."));
}

// Three loops are nested here: the main screen's frame 2 shows the outer popup, whose frame 2
// shows the inner one. A single SDL_QUIT has to unwind them all, innermost first.
TEST_F(GameEngineTest, AQuitDuringNestedPopupsEndsEveryLoop) {
  std::vector<std::string> returned;
  int mainFrames = 0;
  RunWithScreen([&](LoopScreen& screen, int frame) {
    mainFrames = frame;
    if (frame != 2)
      return;
    tsr::GameContext& context = screen.GetContext();
    tsr::ScreenManager& screens = *g_manager;
    const RefCounterPtr<LoopScreen> outer = new LoopScreen(context);
    const RefCounterPtr<LoopScreen> inner = new LoopScreen(context);
    // Capturing the local pointers by reference works because the modal call below returns only
    // when the popup's loop is over.
    outer->onCalc = [&](int f) {
      if (f == 2) {
        screens.ShowPopupModal(*inner, true, 0.0);
        returned.push_back("inner");
      }
    };
    inner->onCalc = [&](int f) {
      if (f == 2) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    };
    screens.ShowPopupModal(*outer, true, 0.0);
    returned.push_back("outer");
    EXPECT_LT(inner->frames, 10) << "the inner loop ends within a few frames";
    EXPECT_LT(outer->frames, 10) << "the outer loop ends within a few frames";
  });
  EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), returned);
  EXPECT_LT(mainFrames, 10) << "the game loop ends too";
  EXPECT_EQ(1, Count(MainLog(), "Game loop will be stopped."));
}

TEST_F(GameEngineTest, AltReturnTogglesFullScreenBetweenAPauseAndAResume) {
  // Each flag starts as the opposite of what is expected, so the test fails if the step never
  // runs.
  bool fullAfterReturn = true, fullAfterAlt = false, fullAfterSecond = true;
  RunWithScreen([&](LoopScreen& screen, int frame) {
    tsr::KeyboardInput& keys = screen.GetWindow().GetKeyboardInput();
    if (frame == 2) {
      const bool paused = screen.GetContext().IsGamePaused();
      keys.FireActivate(true);
      keys.FireKeyDown(tsr::e_Key_Return, false);
      keys.FireKeyUp(tsr::e_Key_Return);
      fullAfterReturn = screen.GetWindow().IsFullScreen();
      keys.FireKeyDown(tsr::e_Key_Alt, false);
      keys.FireKeyDown(tsr::e_Key_Return, false);
      keys.FireKeyUp(tsr::e_Key_Return);
      fullAfterAlt = screen.GetWindow().IsFullScreen();
      // The keypad's Return too.
      keys.FireKeyDown(tsr::e_Key_NumpadReturn, false);
      keys.FireKeyUp(tsr::e_Key_NumpadReturn);
      keys.FireKeyUp(tsr::e_Key_Alt);
      fullAfterSecond = screen.GetWindow().IsFullScreen();
      EXPECT_EQ(paused, screen.GetContext().IsGamePaused());
    }
    if (frame == 4)
      screen.GetContext().QuitGameLoop();
  });
  EXPECT_FALSE(fullAfterReturn) << "Return alone does nothing";
  EXPECT_TRUE(fullAfterAlt);
  EXPECT_FALSE(fullAfterSecond);
  // Each switch lies between a pause and a resume.
  const std::string log = MainLog();
  // For each switch, the nearest pause before it must be later than the nearest resume before it,
  // and the next resume must come before the next pause. If no pause follows, find returns npos,
  // the largest value, and the comparison still holds.
  std::size_t at = log.find("Game paused.");
  for (const char* change : {"change video mode. FullScreen: 1", "change video mode. FullScreen: 0"}) {
    SCOPED_TRACE(change);
    const std::size_t changed = log.find(change, at);
    ASSERT_NE(std::string::npos, changed) << log;
    const std::size_t pausedBefore = log.rfind("Game paused.", changed);
    const std::size_t resumedBefore = log.rfind("Game resumed.", changed);
    ASSERT_NE(std::string::npos, pausedBefore) << log;
    EXPECT_TRUE(resumedBefore == std::string::npos || resumedBefore < pausedBefore) << log;
    EXPECT_LT(log.find("Game resumed.", changed), log.find("Game paused.", changed)) << log;
    at = changed;
  }
}

// On a display that offers none of the game's modes, Alt+Return says what
// the settings screen's switch says, and the window stays as it is.
TEST_F(GameEngineTest, AltReturnThatCannotSwitchSaysSo) {
  // 1024x768 is not among the FixedModes, 800x600 and 1280x1024, so no full-screen mode fits.
  monitor->modes = {tsr::VideoMode(1024, 768, 32)};
  Put("GameData/xml/text_framework.xml",
      "<Texts><ApplicationTitle><EN>Engine test</EN></ApplicationTitle><Errors><FullScreenSwitch><EN>No "
      "switch.</EN></FullScreenSwitch></Errors></Texts>");
  tsr::ResourceLoader::Instance().ClearCache();
  bool fullScreen = true;
  tsr::VideoMode before, after;
  RunWithScreen([&](LoopScreen& screen, int frame) {
    tsr::KeyboardInput& keys = screen.GetWindow().GetKeyboardInput();
    if (frame == 2) {
      before = screen.GetWindow().GetVideoMode();
      keys.FireActivate(true);
      keys.FireKeyDown(tsr::e_Key_Alt, false);
      keys.FireKeyDown(tsr::e_Key_Return, false);
      keys.FireKeyUp(tsr::e_Key_Return);
      keys.FireKeyUp(tsr::e_Key_Alt);
      fullScreen = screen.GetWindow().IsFullScreen();
      after = screen.GetWindow().GetVideoMode();
      EXPECT_FALSE(screen.GetContext().IsGamePaused());
    }
    if (frame == 4)
      screen.GetContext().QuitGameLoop();
  });
  EXPECT_FALSE(fullScreen);
  EXPECT_EQ(before, after);
  EXPECT_EQ(1, Count(MainLog(), ": No switch.\n"));
}

// F5 and Control+F5 each clear the cache once in debug mode, which gives 2; otherwise both do
// nothing.
TEST_F(GameEngineTest, F5ReloadsOnlyInDebugMode) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    tsr::RuntimeEnvironment::Init(debug, false);
    CacheWatch watch;
    // Stays at -1 if the step never ran, which neither expected value matches.
    int reloadsSeen = -1;
    RunWithScreen([&](LoopScreen& screen, int frame) {
      tsr::KeyboardInput& keys = screen.GetWindow().GetKeyboardInput();
      if (frame == 2) {
        const bool paused = screen.GetContext().IsGamePaused();
        // Registered only now, so cache clears during start-up are not counted, and removed again
        // before the watch goes out of scope.
        tsr::ResourceLoader::Instance().AddSink(watch);
        keys.FireActivate(true);
        keys.FireKeyDown(tsr::e_Key_F5, false);
        keys.FireKeyUp(tsr::e_Key_F5);
        keys.FireKeyDown(tsr::e_Key_Control, false);
        keys.FireKeyDown(tsr::e_Key_F5, false);
        keys.FireKeyUp(tsr::e_Key_F5);
        keys.FireKeyUp(tsr::e_Key_Control);
        tsr::ResourceLoader::Instance().RemoveSink(watch);
        reloadsSeen = watch.cleared;
        EXPECT_EQ(paused, screen.GetContext().IsGamePaused());
      }
      if (frame == 3)
        screen.GetContext().QuitGameLoop();
    });
    EXPECT_EQ(debug ? 2 : 0, reloadsSeen);
  }
}

} // namespace
