/*
 * Drives the game from location to location until something asks to leave it. Each pass of Run
 * makes sure the screen of the current location exists, lets the script play, and acts on the code
 * it returns: some codes change the game state and loop again, the others end the loop and go to
 * the caller. Location screens come from CacheLocation, which reuses or creates them. Saving
 * happens between passes, at the end of Run, and when the window is suspended during a run.
 */
#include <DelveCore/Game/GameRunner.h>

#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Game/GameScriptMinigameOp.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/RemarkOracle.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationGameState.h>
#include <DelveCore/Location/LocationSettings.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/WaitProgressIndicator.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/SonoSoundEngine.h>
#include <Tessera/Tools/ApplicationStatistics.h>

namespace DelveCore {

// A null script is replaced by a plain GameScript. The supervisor is built from m_state and
// m_oracle, so both must be declared before it. The period is set in minutes and kept in seconds:
// the default 5 gives 300.
GameRunner::GameRunner(tsr::ScreenManager& manager, GameScreen& screen,
                       std::unique_ptr<GameScriptRuntime> script)
    : m_manager(&manager), m_screen(&screen),
      m_script(script ? std::move(script) : std::make_unique<GameScript>()), m_state(&screen.GetGameState()),
      m_oracle(new RemarkOracle(screen)), m_supervisor(*m_state, *m_oracle),
      m_autoSavePeriod(tsr::EasySettings(L"project/GameParameters")->Get<float>(L"AutoSaveTime{os}", 5.0f) *
                       60.0) {
  m_manager->GetContext().GetWindow().AddSink(*this);
}

GameRunner::~GameRunner() {
  m_manager->GetContext().GetWindow().RemoveSink(*this);
  ClearCache();
  DisposeCurrent();
  m_screen->Dispose();
}

void GameRunner::DisposeCurrent() {
  if (m_current)
    m_current->Dispose(false);
  m_current = nullptr;
}

// Plays until a code ends the loop or the game loop stops, and returns that code. WaitedOpOver is
// the value that keeps the loop going, so it also goes through the default case below without
// ending anything.
e_GameNavigate GameRunner::Run() {
  m_running = true;
  m_gameOver = false;
  e_GameNavigate result = e_GameNavigate_WaitedOpOver;
  bool hintShown = false;
  tsr::RefCounterPtr<Location> last;
  tsr::GameContext& context = m_manager->GetContext();
  try {
    while (result == e_GameNavigate_WaitedOpOver && context.IsGameLoopRunning()) {
      const tsr::RefCounterPtr<Location> location = m_state->GetCurrentLocation();
      if (location != last) {
        GetMasterLocation(*location).GameState().SyncGameState();
        last = location;
      }
      // Compares Location objects, not names, so a screen built for an earlier object of the same
      // name is not reused as the current one.
      if (!m_current || &m_current->GetLocation() != location.Get()) {
        const tsr::RefCounterPtr<tsr::WaitProgressIndicator> indicator =
            new tsr::WaitProgressIndicator(context);
        m_current = CacheLocation(location->GetName(), tsr::ProgressInfo(indicator.Get(), ""));
      }
      if (!hintShown) {
        ShowStartHintRemark();
        hintShown = true;
      }
      const e_GameNavigate code = m_script->Run(*this);
      // For example GotoLocation (2) and MainMenu (13) leave, while AllWaitedOpsOver (1) and
      // DebugLevel (15) do not.
      const bool leaves = code >= e_GameNavigate_GotoLocation && code != e_GameNavigate_DebugLevel;
      if (leaves || !context.IsGameLoopRunning())
        location->GameState().SyncGameState();
      // Read once before the switch; it is the location name for GotoLocation and the level name
      // for GotoLevel.
      const std::wstring info = m_screen->GetQuitInfo();
      switch (code) {
      case e_GameNavigate_AllWaitedOpsOver:
      case e_GameNavigate_Recreated:
      case e_GameNavigate_DebugKey:
        break;
      case e_GameNavigate_GotoLocation:
        tsr::ApplicationStatistics::LogEvent(L"Enter location " + info, true);
        m_state->SetCurrentLocation(info);
        break;
      case e_GameNavigate_ParallaxChanged:
        m_state->OnSettingsChanged();
        break;
      case e_GameNavigate_Portal:
        location->GameState().SetGhostWorld(!location->GameState().IsGhostWorld());
        break;
      case e_GameNavigate_GotoLevel:
        RunGoToLevelCheat(info);
        // Forces the sync at the top of the next pass, even if the same Location object is current
        // again.
        last = nullptr;
        break;
      case e_GameNavigate_DebugLevel:
        m_screen->SetLocation(nullptr);
        break;
      default:
        result = code;
        break;
      }
      // Placed after the switch so that the save already has the new location. It runs when the
      // state asks for it or when, by default, 300 seconds of game time have passed since the last
      // save.
      if (!m_gameOver && leaves &&
          (m_state->IsSaveDue() || m_state->GetGameTime() - m_state->GetGameSaveTime() >= m_autoSavePeriod))
        SaveWithIndicator(SaveFailureText(code));
    }
  } catch (...) {
    // Without this, a later suspension of the window would still save as if the game were running.
    m_running = false;
    throw;
  }
  m_running = false;
  // SetGameOver has cleared the game, so nothing must be saved over it here.
  if (m_gameOver)
    return result;
  // Equal times mean no game time has passed since the last save.
  if (m_state->GetGameTime() != m_state->GetGameSaveTime())
    SaveWithIndicator(SaveFailureText(result));
  return result;
}

e_GameNavigate GameRunner::RunLevel(const std::wstring& level) {
  RunGoToLevelCheat(level);
  return Run();
}

// The same test as in Run. If CacheLocations is called when this is true, Run finds the screen
// ready and shows no loading indicator.
bool GameRunner::IsCacheLocationsNeeded() const {
  return !m_current || &m_current->GetLocation() != m_state->GetCurrentLocation();
}

void GameRunner::CacheLocations(tsr::ProgressInfo progress) {
  m_current = CacheLocation(m_state->GetCurrentLocation()->GetName(), progress);
}

tsr::ScreenRefCounterPtr<LocationScreen> GameRunner::CacheLocation(const std::wstring& name,
                                                                   tsr::ProgressInfo progress) {
  // Lets go of the screen being left before the new one is created, so that both need not be in
  // memory.
  GarbageCollect(name);
  const tsr::RefCounterPtr<Location> location = m_state->GetLocationManager().FindLocation(name);
  if (!location)
    tsr::ExceptionStream() << L"Location '" << name << L"' does not exist." << tsr::ExceptionEnd;
  tsr::ScreenRefCounterPtr<LocationScreen> screen;
  const auto cached = m_cache.find(name);
  if (cached != m_cache.end())
    screen = cached->second;
  if (!screen)
    LocationScreen::Create(m_manager->GetContext(), this, *location, progress, screen);
  // This also fills an entry that ClearCache has set to null, which counted as a miss above.
  if (location->Settings().IsLocationCached())
    m_cache[name] = screen;
  progress.SetProgress(1.0f);
  return screen;
}

// Keeps the current screen if it is the one wanted, or if both its location and the project
// settings allow caching. Otherwise the cache entry goes first, so that no later lookup can return
// a disposed screen.
void GameRunner::GarbageCollect(const std::wstring& name) {
  if (!m_current || m_current->GetLocation().GetName() == name)
    return;
  Location& shown = m_current->GetLocation();
  if (shown.Settings().IsLocationCached() && tsr::ProjectSettings()->Get<bool>(L"CacheLocations", false))
    return;
  m_cache.erase(shown.GetName());
  DisposeCurrent();
}

void GameRunner::ClearCache() {
  for (auto& entry : m_cache) {
    if (entry.second && entry.second != m_current) {
      entry.second->Dispose(false);
      entry.second = nullptr;
    }
  }
}

// Other screens are dropped and built again when needed; the current one is rebuilt in place.
void GameRunner::Recreate() {
  ClearCache();
  m_state->Recreate();
  if (m_current)
    m_current->Recreate(tsr::ProgressInfo::NoProgress());
}

// Clears the current screen so that the next pass of Run builds one for the restarted game, and
// silences the old sounds before the script starts the level.
bool GameRunner::RunGoToLevelCheat(const std::wstring& level) {
  DisposeCurrent();
  ClearCache();
  tsr::SonoSoundEngine& sound = m_screen->GetSound().SonoEngine();
  sound.SonoEvent(std::wstring(L"Stop Sfx"), 6);
  sound.SonoEvent(std::wstring(L"Stop Music"), 10);
  sound.SonoEvent(std::wstring(L"Stop Environments"), 18);
  m_state->RestartGame();
  return m_script->RunCheat(*this, level);
}

void GameRunner::SetGameOver() {
  // Set before the loop quits, so that Run skips both of its saves and returns MainMenu.
  m_gameOver = true;
  m_state->ClearGame();
  m_screen->QuitScreenLoop(e_GameNavigate_MainMenu, std::wstring());
  tsr::ApplicationStatistics::LogEvent(L"Game over", false);
}

void GameRunner::ShowStartHintRemark() {
  const std::wstring& hint = m_state->GetNextLevelHint();
  if (!hint.empty())
    m_screen->GetGameUI().GetRemark().ShowRemark(hint, false, e_RemarkPriority_Low);
}

void GameRunner::OnWindowSuspendedChanged(tsr::Window& window) {
  // Suspending may happen often, so a save is made only when more than the delay has been played
  // since the last one.
  if (window.IsSuspended() && m_running &&
      m_state->GetGameTime() - m_state->GetGameSaveTime() > m_suspendSaveDelay)
    Save(GameState::c_SaveFailed);
}

// After the menu play goes on; closing ends the game.
const wchar_t* GameRunner::SaveFailureText(e_GameNavigate code) const {
  const bool quit = code == e_GameNavigate_CloseProgram || !m_manager->GetContext().IsGameLoopRunning();
  return quit ? GameState::c_QuitSaveFailed : GameState::c_SaveFailed;
}

void GameRunner::Save(const wchar_t* failureTextId) {
  // A failed save loses nothing already saved.
  try {
    // Puzzle states are written first so that the save below can include them; if that fails, the
    // error is logged and the rest is still saved.
    GameScriptMinigameOp::WriteRunningStates(*this);
  } catch (const tsr::Exception& e) {
    tsr::LogStream(tsr::e_LogRecord_Error)
        << L"A running puzzle's state could not be written: " << e.GetText() << std::endl;
  }
  m_state->TrySaveGameState(failureTextId);
}

void GameRunner::SaveWithIndicator(const wchar_t* failureTextId) {
  {
    const tsr::RefCounterPtr<tsr::WaitProgressIndicator> indicator =
        new tsr::WaitProgressIndicator(m_manager->GetContext());
    Save(failureTextId);
  }
  // The inner block has released the indicator by now, so notices, such as a failed save, are
  // shown after it.
  tsr::PlayerNotices::Instance().Show(*m_manager);
}

bool GameRunner::IsGamePlayBlocked() const {
  return m_state->IsGamePlayBlocked();
}

bool GameRunner::IsStateFlagSet(const std::wstring& flag) const {
  return m_state->GetStateFlag(flag);
}

void GameRunner::SetStateFlag(const std::wstring& flag) {
  m_state->SetStateFlag(flag, true);
}

} // namespace DelveCore
