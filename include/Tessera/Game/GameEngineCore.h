#pragma once

#include <Tessera/Game/GameEngine.h>
#include <Tessera/Game/PersistLocaleSentry.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/KeyboardInput.h>

#include <string>

namespace tsr {

class GameContext;
class ScreenManager;

// Lives on the stack while the game runs: holds the context and the screen
// manager, keeps the player's language stored, and reloads on F5 in debug
// mode. Also the start-up steps of a game or a tool.
class GameEngineCore : public KeyboardInputEventSink {
public:
  GameEngineCore(GameContext& context, ScreenManager& screens);
  virtual ~GameEngineCore();
  GameEngineCore(const GameEngineCore&) = delete;
  GameEngineCore& operator=(const GameEngineCore&) = delete;

  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  // Settings, resources and screens again; the graphic cache survives when kept.
  void Reload(bool keepGraphicCache);

  static void InitializeFrameworkForGame();
  static void InitializeFrameworkForTool();
  static void LogGameEnvironment();
  static std::wstring GetProjectString(e_ProjectString which);

private:
  RefCounterPtr<GameContext> m_context;
  RefCounterPtr<ScreenManager> m_screenManager;
  PersistLocaleSentry m_localeSentry;
};

} // namespace tsr
