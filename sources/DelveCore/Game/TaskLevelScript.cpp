/*
 * Plays a level by showing the game screen in turns until a navigation code ends it or the game
 * loop stops. The hidden-object task is started in the first turn only, and its waited op is added
 * again in each turn that finds it unfinished. StartTask leaves the collector and the op in
 * members, so Run can go on waiting for the same task after a Recreate.
 */
#include <DelveCore/Game/TaskLevelScript.h>

#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/HOCollectorFactory.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/DebugLog.h>

namespace DelveCore {

namespace {

// Ends the location loop however the run ends.
class LocationLoop {
public:
  // The counted pointer makes the loop end on the location it began on, even if the current one
  // changes meanwhile.
  explicit LocationLoop(Location& location) : m_location(&location) { m_location->BeginLocationLoop(); }
  ~LocationLoop() { m_location->EndLocationLoop(); }
  LocationLoop(const LocationLoop&) = delete;
  LocationLoop& operator=(const LocationLoop&) = delete;

private:
  tsr::RefCounterPtr<Location> m_location;
};

} // namespace

TaskLevelScript::TaskLevelScript() = default;

TaskLevelScript::~TaskLevelScript() = default;

void TaskLevelScript::StartTask(GameRunner& runner) {
  // Cleared first, so a level without a task keeps nothing of the level before and Run adds no
  // wait.
  m_task = nullptr;
  m_collector = nullptr;
  GameState& state = runner.GetGameState();
  const tsr::RefCounterPtr<LevelScript> level = state.GetCurrentLevel();
  if (!level || !level->GetHOTask())
    return;
  m_collector = HOCollectorFactory::CreateHOCollector(*state.GetCurrentLocation(), state.GetInventory(),
                                                      *level->GetHOTask());
  if (m_collector)
    runner.GetGameScreen().StartHOTask(*m_collector, m_task);
}

e_GameNavigate TaskLevelScript::Run(GameRunner& runner) {
  tsr::GameContext& context = runner.GetScreenManager().GetContext();
  LocationLoop loop(*runner.GetGameState().GetCurrentLocation());
  bool taskStarted = false;
  for (;;) {
    // Fetched anew each turn, so that no reference from before a Recreate is used.
    GameScreen& screen = runner.GetGameScreen();
    screen.SetLocation(runner.GetCurrentLocationScreen());
    screen.BeginScreenLoop();
    if (!taskStarted) {
      StartTask(runner);
      taskStarted = true;
    }
    if (m_task && !m_task->IsWaitedOpOver())
      screen.AddWaitedOp(*m_task);
    runner.GetScreenManager().ShowMainScreen(screen, true, 0.0);
    const e_GameNavigate reason = screen.GetQuitReason();
    screen.EndScreenLoop();
    // Tested before the reason, so a stopped game is neither recreated nor shown again.
    if (!context.IsGameLoopRunning())
      return reason;
    if (reason == e_GameNavigate_Recreated) {
      runner.Recreate();
      continue;
    }
    // Codes ordered before e_GameNavigate_GotoLocation start another turn, so the order of the
    // enum matters here.
    if (reason >= e_GameNavigate_GotoLocation)
      return reason;
  }
}

e_GameNavigate TaskLevelScript::RunCheat(GameRunner& runner, const std::wstring& level) {
  // Shared by all instances: the warning appears once a process and names only the first level
  // asked for.
  static bool logged = false;
  if (!logged) {
    logged = true;
    tsr::LogStream(tsr::e_LogRecord_Warning)
        << L"Cheat scripts do not run yet; level '" << level << L"' is played from its start." << std::endl;
  }
  return Run(runner);
}

} // namespace DelveCore
