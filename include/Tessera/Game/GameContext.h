#pragma once

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/CursorManager.h>
#include <Tessera/Game/GameContextEventSink.h>
#include <Tessera/Game/TutorialMode.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/WorldProjection.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/WindowModeController.h>

namespace tsr {

class BitmapFontManager;
class GameSound;
class GraphicCache;
class SettingsNode;
class SonoSoundEngine;

// The per-run context every screen reaches: window, renderer, sound, world
// projection, cursors, tutorial mode, texture cache and fonts, the loop
// flags and the pause counter.
class GameContext : public RefCounter,
                    public EventSourceT<GameContextEventSink>,
                    public LocaleEventSink,
                    public PlayerManagerEventSink {
public:
  // Opens the window and everything on it from the framework settings.
  explicit GameContext(const SettingsNode& settings);
  // Around an existing renderer, without settings; a null engine gets a
  // disabled one.
  GameContext(Renderer& renderer, SonoSoundEngine* engine);
  ~GameContext() override;
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  Window& GetWindow() const { return m_windowModeController->GetWindow(); }
  WindowModeController& GetWindowModeController() const { return *m_windowModeController; }
  Renderer& GetRenderer() const { return *m_renderer; }
  const WorldProjection& GetWorldProjection() const { return *m_worldProjection; }
  GraphicCache& GetGraphicFactory() const { return *m_graphicCache; }
  GameSound& GetSound() const { return *m_sound; }
  BitmapFontManager& GetFontManager() const { return *m_fontManager; }
  CursorManager& GetCursorManager() { return m_cursorManager; }
  TutorialMode& GetTutorialMode() { return m_tutorialMode; }

  RefCounterPtr<const WorldProjection> SetWorldProjection(const WorldProjection& projection);

  bool IsGamePaused() const { return m_pauseCounter > 0; }
  // Calls come in pairs; an unbalanced resume is logged and leaves the counter at 0.
  void PauseGame(bool pause);
  bool GetLimitFrameRate() const { return m_limitFrameRate; }
  void SetLimitFrameRate(bool limit) { m_limitFrameRate = limit; }
  bool GetPreventQuitFlag() const { return m_preventQuit; }
  void SetPreventQuitFlag(bool prevent) { m_preventQuit = prevent; }
  bool IsGameLoopRunning() const { return m_loopRunning; }
  void QuitGameLoop() { m_loopRunning = false; }
  void RestartGameLoop() { m_loopRunning = true; }
  // False once a stop came that cannot wait for an answer (Ctrl+C, SIGTERM):
  // from then on nothing is asked on the way out.
  bool CanAskOnQuit() const { return m_canAskOnQuit; }
  void SetCannotAskOnQuit() { m_canAskOnQuit = false; }
  static bool IsLowPerformanceStatic();

  void FireRerender();
  void FireProcessMessages();
  void Reload(const SettingsNode& settings, bool keepGraphicCache);
  void UpdateWindowTitle();

  void OnLanguageChange(Locale& locale, bool temporary) override;
  void OnActivePlayerChanged(PlayerManager& manager, RefCounterPtr<Player> previous) override;
  void OnPlayerCreated(PlayerManager& manager, RefCounterPtr<Player> created) override;

  static void CreateWorldProjection(const SettingsNode& settings, Renderer& renderer,
                                    RefCounterPtr<const WorldProjection>& projection);

private:
  void Create(const SettingsNode& settings);
  void CreateNewWindow(const SettingsNode& settings);
  void CreateRenderer(const SettingsNode& settings);
  void CreateSound(const SettingsNode& settings);
  void Subscribe();
  void DeleteOwned();

  RefCounterPtr<const WorldProjection> m_worldProjection;
  RefCounterPtr<WindowModeController> m_windowModeController;
  RefCounterPtr<Renderer> m_renderer;
  GraphicCache* m_graphicCache = nullptr;
  GameSound* m_sound = nullptr;
  BitmapFontManager* m_fontManager = nullptr;
  CursorManager m_cursorManager;
  TutorialMode m_tutorialMode;
  bool m_loopRunning = true;
  bool m_limitFrameRate = false;
  int m_pauseCounter = 0;
  bool m_preventQuit = false;
  bool m_canAskOnQuit = true;
};

} // namespace tsr
