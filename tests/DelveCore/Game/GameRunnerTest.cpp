// The game runner: what each navigation code does, automatic saves, game
// over, the kept location screen and saves when the window is suspended.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScriptRuntime.h>

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using DelveCore::e_GameNavigate;
using tsr::RefCounterPtr;

// One visit of a level: the loop of play ends with the code and info after
// the seconds of play; the action runs meanwhile.
struct Visit {
  // A plain int, so that the tests can write navigation codes as numbers; it is cast when the
  // visit ends.
  int code;
  std::wstring info;
  double seconds = 1.0;
  std::function<void(DelveCore::GameRunner&)> action = {};
};

// Plays the visits in order, then ends with 13; records what each visit
// found when it began.
class ScriptDouble : public DelveCore::GameScriptRuntime {
public:
  explicit ScriptDouble(std::vector<Visit> visits) : visits(std::move(visits)) {}
  e_GameNavigate Run(DelveCore::GameRunner& runner) override {
    DelveCore::GameState& state = runner.GetGameState();
    // The two times are equal only if no play time was added since the last save, so this tells
    // whether the previous visit was followed by a save.
    savedBefore.push_back(state.GetGameSaveTime() == state.GetGameTime());
    screens.push_back(runner.GetCurrentLocationScreen());
    locations.push_back(state.GetCurrentLocationName());
    // Has to be read before SetLocation below, which puts the location screen back.
    shown.push_back(runner.GetGameScreen().GetLocationScreen() != nullptr);
    // Past the last visit a 13 with no play time is played, so a run ends even when the listed
    // codes keep it going.
    const Visit visit = next < visits.size() ? visits[next++] : Visit{13, L"", 0.0, nullptr};
    runner.GetGameScreen().SetLocation(runner.GetCurrentLocationScreen());
    // Added before the action runs, so an action already sees the visit's play time in the state.
    state.AddGameTime(static_cast<float>(visit.seconds));
    if (visit.action)
      visit.action(runner);
    runner.GetGameScreen().QuitScreenLoop(static_cast<e_GameNavigate>(visit.code), visit.info);
    // Read back from the screen instead of returning the visit's code, so the runner gets the
    // reason that the screen really holds.
    return runner.GetGameScreen().GetQuitReason();
  }
  bool RunCheat(DelveCore::GameRunner&, const std::wstring&) override { return true; }

  std::vector<Visit> visits;
  // Not reset between runs: a second Run goes on with the next visit.
  size_t next = 0;
  std::vector<bool> savedBefore;
  // Plain pointers, kept to compare which screen was used and not to reach into it.
  std::vector<DelveCore::LocationScreen*> screens;
  std::vector<std::wstring> locations;
  // Whether the game screen still showed a location screen.
  std::vector<bool> shown;
};

class GameRunnerTest : public runnertest::GameScreenFixture {
protected:
  // The runner was built over the manager and the screen, so it is released before the base class
  // lets them go.
  void TearDown() override {
    runner = nullptr;
    GameScreenFixture::TearDown();
  }
  // The runner over the visits, with "AutoSaveTime" when given (minutes).
  void MakeRunner(std::vector<Visit> visits, const char* autoSaveTime = nullptr) {
    if (autoSaveTime) {
      std::string xml = runnertest::c_ProjectXml;
      // 16 is the length of "<GameParameters>", so the new element lands right behind the opening
      // tag.
      xml.insert(xml.find("<GameParameters>") + 16,
                 std::string("<AutoSaveTime>") + autoSaveTime + "</AutoSaveTime>");
      Put("GameData/xml/project.xml", xml);
      // Without this a project file loaded earlier could hide the new save time.
      tsr::ResourceLoader::Instance().ClearCache();
    }
    MakeScreen();
    auto owned = std::make_unique<ScriptDouble>(std::move(visits));
    // Taken before the ownership moves to the runner; the pointer is good for as long as the
    // runner lives.
    script = owned.get();
    runner = new DelveCore::GameRunner(*manager, *screen, std::move(owned));
  }
  static bool Exists(const wchar_t* name) { return tsr::ActivePlayerDataStorage().IsExist(name); }
  // Any play time added after a save makes this false.
  bool SavedNow() const { return state->GetGameSaveTime() == state->GetGameTime(); }
  void Suspend(bool suspended) {
    // The flag is set before the signal, so a listener that asks the window finds the new state.
    loopWindow->suspended = suspended;
    window->Signal(&tsr::WindowEventSink::OnWindowSuspendedChanged, static_cast<tsr::Window&>(*window));
  }

  RefCounterPtr<DelveCore::GameRunner> runner;
  ScriptDouble* script = nullptr;
};

TEST_F(GameRunnerTest, EachCodeDoesItsPartAndSavesByThePeriod) {
  // A save after every visit that leaves play except 15; "savedBefore" of a
  // visit tells whether the one before it saved.
  MakeRunner({{2, L"hall"}, {3, L""}, {4, L""}, {15, L""}, {7, L""}, {1, L""}, {12, L""}}, "0");
  EXPECT_EQ(12, static_cast<int>(runner->Run()));
  EXPECT_EQ(0.0, runner->GetAutoSavePeriod());
  // Entry n belongs to visit n - 1. The entries for 2, 3, 4 and 7 are true; the false one in fifth
  // place comes from 15, and the last from 1, which does not leave play. The first entry has no
  // visit before it.
  EXPECT_EQ((std::vector<bool>{false, true, true, true, false, true, false}), script->savedBefore);
  // Only the first visit, 2 with "hall", changes the location; the later codes stay there.
  EXPECT_EQ((std::vector<std::wstring>{L"garden", L"hall", L"hall", L"hall", L"hall", L"hall", L"hall"}),
            script->locations);
  EXPECT_TRUE(Find(L"hall").GameState().IsGhostWorld()) << "the portal toggles the ghost world";
  EXPECT_TRUE(SavedNow()) << "the last visit left play: saved in the loop";
  EXPECT_EQ((std::vector<bool>{false, true, true, true, false, true, true}), script->shown)
      << "15 took the location screen off the game screen";
}

TEST_F(GameRunnerTest, MainMenuAfterFiveSecondsSavesOnceAtTheEnd) {
  MakeRunner({{13, L"", 5.0, [](DelveCore::GameRunner& r) { EXPECT_FALSE(r.GetGameState().IsSaveDue()); }}});
  EXPECT_FALSE(Exists(L"delve"));
  EXPECT_EQ(13, static_cast<int>(runner->Run()));
  // Without the setting the period is five minutes, so the five seconds played make no save due.
  // The save found below therefore comes from the end of the run.
  EXPECT_EQ(300.0, runner->GetAutoSavePeriod());
  EXPECT_TRUE(SavedNow());
  EXPECT_TRUE(Exists(L"delve"));
  EXPECT_FALSE(Exists(L"atquit")) << "one save only";
}

TEST_F(GameRunnerTest, GameOverSavesNothingAndRemovesTheSavedGames) {
  // Puts a saved game on disk first, so that there is something to remove.
  state->SaveGameState();
  ASSERT_TRUE(Exists(L"delve"));
  // With a period of 0, thirty seconds of play would normally be saved; only the game over
  // prevents it.
  MakeRunner({{2, L"hall", 30.0, [](DelveCore::GameRunner& r) { r.SetGameOver(); }}}, "0");
  EXPECT_EQ(13, static_cast<int>(runner->Run())) << "the game-over quit replaces the visit's code";
  for (const wchar_t* name : DelveCore::GameState::c_Documents)
    EXPECT_FALSE(Exists(name)) << tsr::CharConv::WToA(name);
}

TEST_F(GameRunnerTest, ASecondRunReusesTheLocationScreen) {
  // One visit for each of the two runs.
  MakeRunner({{13, L""}, {13, L""}});
  EXPECT_TRUE(runner->IsCacheLocationsNeeded());
  runner->Run();
  EXPECT_FALSE(runner->IsCacheLocationsNeeded());
  runner->Run();
  ASSERT_EQ(2u, script->screens.size());
  // Without this, two null pointers would pass as the same screen.
  ASSERT_NE(nullptr, script->screens[0]);
  EXPECT_EQ(script->screens[0], script->screens[1]);
}

TEST_F(GameRunnerTest, AMissingLocationThrowsAndNothingRuns) {
  MakeRunner({{2, L"nowhere"}});
  try {
    runner->CacheLocation(L"nowhere", tsr::ProgressInfo::NoProgress());
    // Reached only if nothing was thrown; without it the test would pass silently.
    GTEST_FAIL() << "no exception";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"Location 'nowhere' does not exist.", e.GetText());
  }
}

TEST_F(GameRunnerTest, SuspendingSavesAfterTenSecondsOfUnsavedPlay) {
  std::vector<std::string> seen;
  // Runs inside the visit, while the runner is executing, which is the only time a suspend may
  // save.
  auto check = [&](DelveCore::GameRunner& r) {
    DelveCore::GameState& s = r.GetGameState();
    // Saving first sets the unsaved play to zero, so the seconds added next are exactly what is
    // measured.
    s.SaveGameState();
    s.AddGameTime(10.0f);
    Suspend(true);
    // Exactly ten seconds are not enough: the limit has to be exceeded.
    seen.push_back(SavedNow() ? "saved at 10" : "not at 10");
    Suspend(false);
    s.AddGameTime(0.5f);
    // Now 10.5 seconds are unsaved, but a signal that the window is not suspended must not save;
    // the suspend after it does.
    Suspend(false);
    seen.push_back(SavedNow() ? "saved on resume" : "not on resume");
    Suspend(true);
    seen.push_back(SavedNow() ? "saved at 10.5" : "not at 10.5");
  };
  MakeRunner({{13, L"", 0.0, check}});
  Suspend(true);
  Suspend(false);
  EXPECT_FALSE(Exists(L"delve")) << "not while no run executes";
  runner->Run();
  EXPECT_EQ((std::vector<std::string>{"not at 10", "not on resume", "saved at 10.5"}), seen);
}

} // namespace
