/*
 * Drives a whole run of the game: start-up, the main menu, play, the smaller screens and the way
 * out. RunGame is a state machine in which MainMenu and PlayGame return the next state, and the
 * other screens lead back to the menu or on to play. The handlers share the manager, which RunGame
 * sets before calling them, and the game state, which LoadGame creates before any of them can load
 * a save. The game screen and runner come later, at the first play. Modal results, compared by
 * name, carry the player's choice from a screen to its handler.
 */
#include "MirewoodGame.h"

#include "MWCreditsScreen.h"
#include "MWDemoRun.h"
#include "MWFrameHold.h"
#include "MWGameUIFactory.h"
#include "MWMenuScreen.h"
#include "MWStateDump.h"
#include "MainMusicSentry.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>
#include <DelveCore/Game/GameRunner.h>
#include <DelveCore/Game/GameScreen.h>
#include <DelveCore/Game/GameScriptRuntime.h>
#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/UnreadSaveQuestion.h>
#include <DelveCore/GameUI/GameUIFactory.h>
#include <DelveCore/GameUI/GameUIScreen.h>
#include <DelveCore/GameUI/PopupTrailTransition.h>
#include <DelveCore/GameUI/Remark.h>

#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Data/Locale.h>
#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/CustomTransitionRegistry.h>
#include <Tessera/Game/DefaultMusicSentry.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/CrashHandlingScreen.h>
#include <Tessera/Game/Screens/InstructionsScreen.h>
#include <Tessera/Game/Screens/LanguageScreen.h>
#include <Tessera/Game/Screens/LoadingScreenProgressIndicator.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SelectPlayerScreen.h>
#include <Tessera/Game/Screens/SettingsScreen.h>
#include <Tessera/Game/Screens/SlideShowScreen.h>
#include <Tessera/Game/StandardScreens.h>
#include <Tessera/Game/WaitProgressIndicator.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/CrashMonitor.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Tools/AdsCenter.h>
#include <Tessera/Tools/ApplicationStatistics.h>
#include <Tessera/Tools/Mail.h>

#include <initializer_list>
#include <iostream>
#include <vector>

namespace Mirewood {

namespace {

const wchar_t* const c_MenuNavigate = L"Menu navigate";
// Damaged saved games kept aside at most.
const int c_MaxDamagedSaves = 100;
const wchar_t* const c_IntroNode = L"framework/Screens/Intro";
const wchar_t* const c_CreditsNode = L"framework/Screens/Credits";
const wchar_t* const c_InstructionsNode = L"framework/Screens/Instructions";
// All four style bits of the instructions screen.
const unsigned c_InstructionsStyle = 15;

void LogNavigation(const wchar_t* parameter) {
  tsr::ApplicationStatistics::LogEvent(c_MenuNavigate, std::vector<std::wstring>{parameter}, false);
}

// The newest saved game of the player is set aside as a damaged one: the
// next load takes the one before it.
void SetNewestSaveAside(tsr::Player& player) {
  tsr::PlayerDataStorage& storage = player.DataStorage();
  using DelveCore::GameState;
  // A save stopped after its write left the newest game staged.
  for (const wchar_t* name : {GameState::c_Staged, GameState::c_Documents[0], GameState::c_Documents[1],
                              GameState::c_Documents[2]}) {
    // Only the first document found in this order is touched, so one call gives up at most one
    // save.
    if (!storage.IsExist(name))
      continue;
    std::wstring aside;
    // When the file cannot be set aside it is removed, since the next load would otherwise pick
    // the same save again.
    if (!tsr::SetDamagedFileAside(storage.GetDataFilePath(name), c_MaxDamagedSaves, aside))
      storage.Remove(name);
    return;
  }
}

std::wstring FrameworkText(const std::wstring& id) {
  return tsr::TextResourceLoader::Current().Framework().GetText(id);
}

} // namespace

MirewoodGame::MirewoodGame() = default;

MirewoodGame::~MirewoodGame() {
  tsr::LogStream(tsr::e_LogRecord_Info) << L"MirewoodGame destroyed";
  if (m_mailSubscribed)
    tsr::Mail::Instance().RemoveSink(*this);
  // After a normal run FreeGame has already cleared these; they still hold objects here when
  // RunGame was left by an exception.
  m_state = nullptr;
  m_runner = nullptr;
  m_gameScreen = nullptr;
  m_menu = nullptr;
  m_manager = nullptr;
}

tsr::RefCounterPtr<DelveCore::GameUIFactory> MirewoodGame::CreateGameUIFactory() {
  return new MWGameUIFactory;
}

std::unique_ptr<DelveCore::GameScriptRuntime> MirewoodGame::CreateScriptRuntime() {
  // LoadPlay passes this null pointer on to the GameRunner, so play has no script runtime from
  // this class.
  return nullptr;
}

tsr::e_FunctionExitResult MirewoodGame::RunGame(tsr::ScreenManager& manager) {
  const MWDemoOptions options = MWDemoOptions::FromEnvironment();
  // The demo, the dump and the hold last until RunGame returns, so they also see the intro and the
  // way out, and the demo can still be asked for its result in the last statement.
  std::unique_ptr<MWDemoRun> demo;
  if (options.IsBounded())
    demo = std::make_unique<MWDemoRun>(manager, options);
  std::unique_ptr<MWStateDump> dump;
  if (tsr::RuntimeEnvironment::IsDebugMode() && !options.stateDumpPath.empty())
    dump = std::make_unique<MWStateDump>(*this, manager, options.stateDumpPath);
  std::unique_ptr<MWFrameHold> hold;
  // Frames are held only alongside a dump; the delay setting alone does nothing.
  if (dump && options.frameHoldMilliseconds > 0)
    hold = std::make_unique<MWFrameHold>(manager.GetContext().GetRenderer(), options.frameHoldMilliseconds);
  tsr::GameContext& context = manager.GetContext();
  if (tsr::CrashMonitor::Instance().WasPreviousRunCrashed())
    tsr::ShowCrashHandlingScreen(manager);
  RegisterFactories(true);
  // Needed before LoadGame, since the loading, the screens and the error boxes all reach the
  // manager through this member.
  m_manager = &manager;
  LoadGame();
  Intro();
  if (!tsr::Locale::Instance().IsLanguageSelected())
    Language(false);
  {
    // Made after the intro and the language choice, so that the intro music's time starts with the
    // menu. The block ends its life after FreeGame, which is when its music entry is popped.
    const tsr::RefCounterPtr<MainMusicSentry> sentry = new MainMusicSentry(manager);
    int state = e_State_MainMenu;
    // A stop request ends this loop whatever the state is, so a handler may return any state once
    // the game loop has stopped.
    while (context.IsGameLoopRunning()) {
      switch (state) {
      case e_State_Play:
        state = PlayGame(*sentry);
        break;
      case e_State_Review:
        Review();
        state = e_State_MainMenu;
        break;
      case e_State_Settings:
        Settings();
        state = e_State_MainMenu;
        break;
      case e_State_Credits:
        Credits();
        state = e_State_MainMenu;
        break;
      case e_State_Instructions:
        // Instructions gives 2 only for its Play button; 0 and 1 both lead back to the menu here,
        // while PlayGame tells them apart.
        state = Instructions() == 2 ? e_State_Play : e_State_MainMenu;
        break;
      case e_State_Quit:
        context.QuitGameLoop();
        break;
      default:
        state = MainMenu();
        break;
      }
    }
    // Must come before FreeGame, because the question about unsaved play reads m_state.
    TellOnTheWayOut();
    tsr::AdsCenter::Instance().StopAds();
    FreeGame();
    RegisterFactories(false);
  }
  return demo && demo->IsScreenshotFailed() ? tsr::e_FunctionExitResult_Error
                                            : tsr::e_FunctionExitResult_None;
}

// However the loop stopped (Exit, the window closed, a signal), what the
// player must know on the way out is told once: in boxes that wait for an
// answer, or on standard error when the stop cannot wait. A stop during a
// box leaves that box and the rest to standard error.
void MirewoodGame::TellOnTheWayOut() {
  tsr::GameContext& context = m_manager->GetContext();
  tsr::PlayerNotices& notices = tsr::PlayerNotices::Instance();
  DelveCore::UnreadSaveQuestion unsaved(*m_state, DelveCore::UnreadSaveQuestion::e_Moment_Quit);
  bool asked = false;
  // The game loop has already stopped here, and a box needs it running to wait for an answer. It
  // is therefore started again for the boxes and stopped once more after them.
  if (context.CanAskOnQuit()) {
    context.RestartGameLoop();
    notices.Show(*m_manager);
    // Play of this run that is not saved is told once more.
    const bool due = unsaved.IsDue();
    unsaved.Ask(*m_manager);
    // The answer counts only if the question was due and the loop still runs after it. If the
    // window is closed during the box, asked stays false and the statement below goes to standard
    // error.
    asked = due && context.IsGameLoopRunning();
    context.QuitGameLoop();
  }
  // Take hands over the notices that are still waiting, which is all of them when no box could be
  // shown.
  for (const std::wstring& text : notices.Take())
    std::cerr << tsr::CharConv::WToU8(text) << std::endl;
  if (!asked && unsaved.IsDue())
    std::cerr << tsr::CharConv::WToU8(unsaved.GetStatement()) << std::endl;
}

void MirewoodGame::RegisterFactories(bool doRegister) const {
  tsr::CustomTransitionRegistry& registry = tsr::CustomTransitionRegistry::Instance();
  // RunGame calls this in pairs, true before loading and false after freeing. The factory is
  // registered as an object but taken out by its effect name.
  if (doRegister)
    registry.Register(new DelveCore::PopupTrailTransitionFactory);
  else
    registry.Unregister(DelveCore::PopupTrailTransitionFactory::GetEffectNameStatic());
}

void MirewoodGame::LoadGame() {
  const tsr::ProgressInfo root = tsr::LoadingScreenProgress(*m_manager, true, "Game");
  m_menu = new MWMenuScreen(*m_manager, root.GetSubProgress(0.0f, 0.07f, "MenuScreen"));
  m_state = new DelveCore::GameState(root.GetSubProgress(0.07f, 0.5f, "GameState"));
  // Needs the GameState made just above, and may show boxes of its own when the save is damaged or
  // unread.
  LoadGameState();
  // The game screen and the location's screen, which the menu does not
  // show, are built when play first starts (LoadPlay).
}

void MirewoodGame::LoadPlay() {
  // Called at every start of play, so it returns at once when a location screen is already there.
  if (m_runner && m_runner->GetCurrentLocationScreen())
    return;
  const tsr::ProgressInfo root = tsr::LoadingScreenProgress(*m_manager, true, "Play");
  // The two halves are checked apart: if an earlier call made the runner but stopped while
  // caching, only the caching is done again, from 0.4 of the progress on.
  if (!m_runner) {
    const tsr::RefCounterPtr<DelveCore::GameUIFactory> factory = CreateGameUIFactory();
    m_gameScreen = new DelveCore::GameScreen(*m_state, *m_manager, *factory,
                                             root.GetSubProgress(0.0f, 0.4f, "GameScreen"));
    m_runner = new DelveCore::GameRunner(*m_manager, *m_gameScreen, CreateScriptRuntime());
  }
  if (!m_runner->GetCurrentLocationScreen())
    m_runner->CacheLocations(root.GetSubProgress(0.4f, 1.0f, "Locations"));
}

void MirewoodGame::FreeGame() {
  m_menu = nullptr;
  m_gameScreen = nullptr;
  m_runner = nullptr;
  // The state goes after the game screen and the runner, which were built on it.
  m_state = nullptr;
}

int MirewoodGame::Intro() {
  const tsr::RefCounterPtr<tsr::SlideShowScreen> intro =
      new tsr::SlideShowScreen(m_manager->GetContext(), tsr::XmlPath(c_IntroNode));
  m_manager->ShowMainScreen(*intro, true, 0.0);
  return 0;
}

// With force false, as on a first start, the screen is told that the choice was not asked for; the
// menu settings and play pass true when the player wants to change the language.
int MirewoodGame::Language(bool force) {
  // A stop request (SIGTERM, closing the window) builds no screen more.
  if (!m_manager->GetContext().IsGameLoopRunning())
    return 0;
  tsr::RefCounterPtr<tsr::WaitProgressIndicator> indicator =
      new tsr::WaitProgressIndicator(m_manager->GetContext());
  tsr::ScreenRefCounterPtr<tsr::LanguageScreen> language;
  if (m_manager->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Language, language)) {
    // The wait indicator covers only the building of the screen and is dropped before the screen
    // is shown.
    indicator = nullptr;
    language->ShowScreen(*m_manager, force);
  }
  return 0;
}

int MirewoodGame::MainMenu() {
  tsr::PlayerNotices::Instance().Show(*m_manager);
  m_manager->ShowMainScreen(*m_menu, true, 0.0);
  // Checked before the modal result: a menu closed by a stop request carries no choice of the
  // player.
  if (!m_manager->GetContext().IsGameLoopRunning())
    return e_State_Quit;
  const tsr::ModalResult result = m_menu->GetModalResult();
  // Cancelling the menu counts as pressing Exit.
  if (result.GetCode() == tsr::mr_Cancel || result == std::wstring(L"Exit"))
    return e_State_Quit;
  if (result == std::wstring(L"Play"))
    return e_State_Play;
  if (result == std::wstring(L"RateGame"))
    return e_State_Review;
  if (result == std::wstring(L"Settings"))
    return e_State_Settings;
  if (result == std::wstring(L"Credits"))
    return e_State_Credits;
  if (result == std::wstring(L"Instructions"))
    return e_State_Instructions;
  // These choices are dealt with on the spot and leave the state at the main menu, so RunGame
  // shows the menu again; a result with an unknown name ends the same way. Changing the player
  // loads the game of the one now active.
  if (result == std::wstring(L"TellAFriend"))
    TellAFriend();
  else if (result == std::wstring(L"NewsLetter") || result == std::wstring(L"Feedback"))
    InfoMail(result.GetName());
  else if (result == std::wstring(L"ChangePlayer"))
    LoadGameState();
  return e_State_MainMenu;
}

int MirewoodGame::PlayGame(MainMusicSentry& sentry) {
  LogNavigation(L"Play");
  const tsr::AdsPauseSentry adsPaused;
  // Asked before the sentry is cancelled, so a player who backs out of the name box returns to a
  // menu whose intro music still gives way to the main music in time.
  if (!CheckPlayer())
    return e_State_MainMenu;
  // From here on the sentry makes no more changes to the music stack, which would otherwise happen
  // in the middle of play.
  sentry.Cancel();
  tsr::GameContext& context = m_manager->GetContext();
  const tsr::DefaultMusicSentry music(context, false);
  LoadPlay();
  int result = e_State_Play;
  try {
    // Run returns whenever the player leaves the game for something else. Language, feedback,
    // review and support keep result at e_State_Play, so the loop enters the game again. A stop
    // request can also end the loop with result still at e_State_Play; RunGame tests the same
    // condition and starts no new play.
    while (result == e_State_Play && context.IsGameLoopRunning()) {
      if (m_runner->IsCacheLocationsNeeded())
        m_runner->CacheLocations(tsr::LoadingScreenProgress(*m_manager, true, ""));
      const DelveCore::e_GameNavigate navigate = m_runner->Run();
      tsr::PlayerNotices::Instance().Show(*m_manager);
      switch (navigate) {
      case DelveCore::e_GameNavigate_Language:
        Language(true);
        break;
      case DelveCore::e_GameNavigate_Feedback:
        InfoMail(L"Feedback");
        break;
      case DelveCore::e_GameNavigate_Review:
        Review();
        break;
      case DelveCore::e_GameNavigate_Support:
        Support();
        break;
      case DelveCore::e_GameNavigate_Instructions:
        // Any result but 0 goes back to the game. Only the Menu button, which gives 0, falls
        // through and leaves play like the main menu choice.
        if (Instructions() != 0)
          break;
        [[fallthrough]];
      case DelveCore::e_GameNavigate_MainMenu:
        // An open remark is closed before leaving, as the game screen is kept and shown again at
        // the next play.
        m_gameScreen->GetGameUI().GetRemark().CloseRemark();
        result = e_State_MainMenu;
        break;
      case DelveCore::e_GameNavigate_CloseProgram:
        result = e_State_Quit;
        break;
      default:
        break;
      }
    }
  } catch (const tsr::Exception& e) {
    // The player goes on from the last saved game: restarting would save
    // a fresh game over the progress. A failure that comes back from that
    // save would come back at every "Play": then the save before it is taken.
    // The player reads a sentence and the file by name; the log has the rest.
    tsr::LogStream(tsr::e_LogRecord_Error) << L"Play stopped: " << e.GetText() << std::endl;
    m_manager->ShowErrorMessage(tsr::PlayerNotices::Compose(L"Errors/PlayFailed", e));
    m_gameScreen->ClearWaitedOps();
    // Only failures of one player's game count together; his saved game is
    // set aside only while he is active, as a save writes it.
    const tsr::RefCounterPtr<tsr::Player> player = m_state->GetOwner();
    // A game without an owner gets the default id, so failures without a player are counted as
    // those of one player.
    const tsr::Guid failedPlayer = player ? player->GetId() : tsr::Guid();
    if (failedPlayer != m_failedPlayer) {
      m_failedPlayer = failedPlayer;
      m_failedPlays = 0;
    }
    // The first failure makes the count 1 and only reloads. A second one in a row makes it 2, sets
    // the newest save aside and starts again from 0. If another player's game fails in between,
    // the count starts over for that player.
    if (++m_failedPlays > 1) {
      tsr::LogStream(tsr::e_LogRecord_Error)
          << L"Play failed again from the same saved game; the one before it is loaded." << std::endl;
      if (player && m_state->IsActivePlayersGame())
        SetNewestSaveAside(*player);
      m_failedPlays = 0;
    }
    // Comes after the save was set aside, so that this load already finds the one before it.
    LoadGameState();
    return e_State_MainMenu;
  }
  // Play that ended without an exception clears the count, so only failures in successive plays
  // cost a save.
  m_failedPlays = 0;
  return result;
}

// Makes sure a named player is active before play, asking for one if needed. False sends the
// caller back to the menu, either because the screen could not be had or because the player did
// not confirm it.
bool MirewoodGame::CheckPlayer() {
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  // No active player is asked for like the default one.
  const tsr::RefCounterPtr<tsr::Player> active = players.GetActivePlayer();
  if (active && !active->IsDefault())
    return true;
  std::vector<tsr::RefCounterPtr<tsr::Player>> created;
  players.GetAllPlayers(false, created);
  tsr::StandardScreens& screens = m_manager->GetStandardScreens();
  tsr::ScreenRefCounterPtr<tsr::TModalScreen> popup;
  // With no players yet a name is asked for; otherwise one of the existing players is chosen. Both
  // screens end up in popup, so the showing and the check of the answer are shared.
  if (created.empty()) {
    tsr::ScreenRefCounterPtr<tsr::NewPlayerScreen> newPlayer;
    if (!screens.GetScreen(tsr::e_StandardScreenType_NewPlayer, newPlayer))
      return false;
    newPlayer->SetAllowCancel(true);
    newPlayer->SetInitialPlayerName(FrameworkText(L"DefaultPlayerName"));
    popup = newPlayer.Get();
  } else {
    tsr::ScreenRefCounterPtr<tsr::SelectPlayerScreen> select;
    if (!screens.GetScreen(tsr::e_StandardScreenType_SelectPlayer, select))
      return false;
    popup = select.Get();
  }
  m_manager->ShowPopupModal(*popup, true, 0.0);
  if (popup->GetModalResult().GetCode() != tsr::mr_OK)
    return false;
  // The box may have changed the active player, so the state in memory is replaced by that
  // player's game before play starts.
  LoadGameState();
  return true;
}

// Loads the active player's game into the existing state object, so the screens built on that
// object stay valid. A failed load is told to the player and replaced by a fresh game, so callers
// get a usable state in either case.
void MirewoodGame::LoadGameState() {
  DelveCore::GameState& state = *m_state;
  try {
    state.LoadGameState();
  } catch (const tsr::Exception&) {
    ShowError(L"Errors/GameStateLoad");
    tsr::LogStream(tsr::e_LogRecord_Error) << L"Game is restarted because of game state loading failed.";
    state.RestartGame();
  }
  // Shown only now, since the load itself can add notices; the question about an unread save
  // follows them.
  tsr::PlayerNotices::Instance().Show(*m_manager);
  DelveCore::UnreadSaveQuestion(state, DelveCore::UnreadSaveQuestion::e_Moment_Loaded).Ask(*m_manager);
}

int MirewoodGame::Settings() {
  tsr::RefCounterPtr<tsr::WaitProgressIndicator> indicator =
      new tsr::WaitProgressIndicator(m_manager->GetContext());
  tsr::ScreenRefCounterPtr<tsr::SettingsScreen> settings;
  if (!m_manager->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Settings, settings))
    return 0;
  const tsr::AdsPauseSentry adsPaused;
  indicator = nullptr;
  {
    // Detached however the screen ends: it must not outlive the screen's check boxes.
    struct Attached {
      DelveCore::GameExtraSettingsObserver& observer;
      ~Attached() { observer.DetachFromSettingsScreen(); }
    } attached{DelveCore::GameExtraSettingsObserver::Instance()};
    attached.observer.AttachToSettingsScreen(tsr::ScreenRefCounterPtr<tsr::TModalScreen>(settings.Get()));
    // The inner block detaches the observer as soon as the screen closes, before the state is told
    // of the changes and before any further screen opens.
    m_manager->ShowPopupModal(*settings, true, 0.0);
  }
  tsr::PlayerNotices::Instance().Show(*m_manager);
  LogNavigation(L"Settings");
  // Runs whichever button closed the screen, cancel included.
  m_state->OnSettingsChanged();
  const tsr::ModalResult result = settings->GetModalResult();
  // Follow-up screens open after the settings box has closed, not on top of it; a plain close
  // matches none of the names.
  if (result == std::wstring(L"Language"))
    Language(true);
  else if (result == std::wstring(L"Feedback"))
    InfoMail(L"Feedback");
  else if (result == std::wstring(L"Support"))
    Support();
  else if (result == std::wstring(L"Review"))
    Review();
  return 0;
}

int MirewoodGame::Credits() {
  const tsr::AdsPauseSentry adsPaused;
  tsr::RefCounterPtr<tsr::WaitProgressIndicator> indicator =
      new tsr::WaitProgressIndicator(m_manager->GetContext());
  const tsr::RefCounterPtr<MWCreditsScreen> credits = new MWCreditsScreen(
      m_manager->GetContext(), tsr::ProgressInfo::NoProgress(), tsr::XmlPath(c_CreditsNode));
  // Building the screen is the slow part, so the indicator goes away just before the credits
  // appear.
  indicator = nullptr;
  m_manager->ShowMainScreen(*credits, true, 0.0);
  LogNavigation(L"Credits");
  return 0;
}

int MirewoodGame::Instructions() {
  const tsr::AdsPauseSentry adsPaused;
  tsr::RefCounterPtr<tsr::WaitProgressIndicator> indicator =
      new tsr::WaitProgressIndicator(m_manager->GetContext());
  const tsr::RefCounterPtr<tsr::InstructionsScreen> instructions =
      new tsr::InstructionsScreen(m_manager->GetContext(), tsr::XmlPath(c_InstructionsNode));
  indicator = nullptr;
  instructions->SetInstructionsScreenStyle(c_InstructionsStyle);
  instructions->SetSlideSpeed(0.0f);
  m_manager->ShowMainScreen(*instructions, true, 0.0);
  LogNavigation(L"Instructions");
  const tsr::ModalResult& result = instructions->GetModalResult();
  // The result is 0 for Menu, 2 for Play and 1 for any other way of closing. The menu starts play
  // on 2, and running play continues on both 1 and 2.
  if (result == std::wstring(L"Menu"))
    return 0;
  return result == std::wstring(L"Play") ? 2 : 1;
}

void MirewoodGame::ShowError(const std::wstring& frameworkTextId) const {
  m_manager->ShowErrorMessage(FrameworkText(frameworkTextId));
}

} // namespace Mirewood
