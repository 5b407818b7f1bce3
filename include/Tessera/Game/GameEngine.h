#pragma once

#include <Tessera/Game/Game.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/Window.h>

#include <string>

namespace tsr {

class GameContext;
class ScreenManager;

enum e_ProjectString : int {
  e_ProjectString_Company = 0,
  e_ProjectString_Project = 1,
  e_ProjectString_GameTitle = 2,
  e_ProjectString_GameShortTitle = 3,
};

// The framework's entry for a game: boots the framework from its settings,
// opens the context and the screen manager, runs the game and tears it all
// down. Owns the global keys and reacts to the window's requests.
class GameEngine : public WindowEventSink, public KeyboardInputEventSink {
public:
  GameEngine();
  ~GameEngine();
  GameEngine(const GameEngine&) = delete;
  GameEngine& operator=(const GameEngine&) = delete;

  // Runs one game of class T from the boot to the exit page. An exception
  // other than tsr::Exception passes through.
  template <class T> static e_FunctionExitResult RunGame(int major, int minor, int build);

  e_FunctionExitResult RunGameLoop(Game& game);
  // Opens "URLs/GameExitVisitURL" when set; never throws.
  static void BrowseUrlOnExit(e_FunctionExitResult result);
  static void GetGameVersion(int& major, int& minor, int& build);
  void ToggleFullScreenMode();

  void OnWindowWantToClose(Window& window, bool force) override;
  void OnWindowWantToMaximize(Window& window) override;
  void OnWindowActivityChanged(Window& window) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;

  static int s_Major;
  static int s_Minor;
  static int s_Build;

private:
  void CloseWindowAndSave();
  void Unsubscribe();

  Game* m_game = nullptr;
  RefCounterPtr<GameContext> m_context;
  RefCounterPtr<ScreenManager> m_screenManager;
  bool m_pausedWhileInactive = false;
  bool m_subscribed = false;
};

template <class T> e_FunctionExitResult GameEngine::RunGame(int major, int minor, int build) {
  s_Major = major;
  s_Minor = minor;
  s_Build = build;
  class UnsafeRunGame : public UnsafeFunction {
  public:
    e_FunctionExitResult UnsafeRun() override {
      GameEngine engine;
      T game;
      const e_FunctionExitResult result = engine.RunGameLoop(game);
      LogStream(e_LogRecord_Info) << L"Game loop finished.";
      return result;
    }
  } run;
  const e_FunctionExitResult result = RuntimeEnvironment::SafeRun(run);
  LogStream(e_LogRecord_Info) << L"Game safe run finished.";
  BrowseUrlOnExit(result);
  return result;
}

} // namespace tsr
