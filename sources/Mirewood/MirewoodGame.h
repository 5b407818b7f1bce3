#pragma once

#include <Tessera/Game/Game.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Tools/MailEventSink.h>

#include <memory>
#include <string>

namespace tsr {
class ScreenManager;
} // namespace tsr

namespace DelveCore {
class GameRunner;
class GameState;
class GameScreen;
class GameScriptRuntime;
class GameUIFactory;
} // namespace DelveCore

namespace Mirewood {

class MWMenuScreen;
class MainMusicSentry;

// The title's game: loads the menu and the game state behind one loading bar
// (the game screen and the location's screen follow behind another when play
// first starts), plays the intro, asks for the language once, and then moves
// between the main menu, play, the rate page, settings, credits and
// instructions until the game loop stops.
class MirewoodGame : public tsr::Game, public tsr::MailEventSink {
public:
  // The states of the title's top-level loop.
  enum e_State {
    e_State_MainMenu = 0,
    e_State_Play = 1,
    e_State_Review = 2,
    e_State_Settings = 3,
    e_State_Credits = 4,
    e_State_Instructions = 5,
    e_State_Quit = 6,
  };

  MirewoodGame();
  ~MirewoodGame() override;
  MirewoodGame(const MirewoodGame&) = delete;
  MirewoodGame& operator=(const MirewoodGame&) = delete;

  // The whole title flow; a bounded automated run (MWDemoOptions) ends with
  // an error when its screenshot could not be written.
  tsr::e_FunctionExitResult RunGame(tsr::ScreenManager& manager) override;

  // Null before loading and after the end of the run; the runner and the
  // game screen also until play first starts.
  DelveCore::GameState* GetGameState() const { return m_state.Get(); }
  DelveCore::GameRunner* GetGameRunner() const { return m_runner.Get(); }
  DelveCore::GameScreen* GetGameScreen() const { return m_gameScreen.Get(); }
  MWMenuScreen* GetMenuScreen() const { return m_menu.Get(); }

  // Reaching outside the game: the rate page, mails and the support page.
  int Review();
  int TellAFriend();
  std::wstring GetTellAFriendSubject() const;
  int InfoMail(const std::wstring& name);
  int Support();
  void OnMailSent(tsr::Mail& mail, bool sent) override;

protected:
  // The engine's interface factory for the game screen.
  virtual tsr::RefCounterPtr<DelveCore::GameUIFactory> CreateGameUIFactory();
  // Null runs the levels' Lua scripts.
  virtual std::unique_ptr<DelveCore::GameScriptRuntime> CreateScriptRuntime();

private:
  void RegisterFactories(bool doRegister) const;
  void LoadGame();
  void FreeGame();
  int Intro();
  int Language(bool force);
  int MainMenu();
  int PlayGame(MainMusicSentry& sentry);
  void TellOnTheWayOut();
  // Builds what play needs and the menu does not (the game screen, the
  // current location's screen) behind the loading screen; outside play's
  // error handling, so that a failure ends the run as a failed load does.
  void LoadPlay();
  bool CheckPlayer();
  void LoadGameState();
  int Settings();
  int Credits();
  // 0 when the player asked for the menu, 2 for play, 1 otherwise.
  int Instructions();
  // Collects the trophy and saves the game when it is new.
  void CollectTrophy(const std::wstring& id);
  void ShowError(const std::wstring& frameworkTextId) const;

  tsr::RefCounterPtr<tsr::ScreenManager> m_manager;
  tsr::ScreenRefCounterPtr<MWMenuScreen> m_menu;
  tsr::ScreenRefCounterPtr<DelveCore::GameScreen> m_gameScreen;
  tsr::RefCounterPtr<DelveCore::GameRunner> m_runner;
  // The runner's game state, there from loading on.
  tsr::RefCounterPtr<DelveCore::GameState> m_state;
  bool m_mailSubscribed = false;
  // Plays of one player that ended in a failure, one after the other, and
  // that player.
  int m_failedPlays = 0;
  tsr::Guid m_failedPlayer;
};

} // namespace Mirewood
