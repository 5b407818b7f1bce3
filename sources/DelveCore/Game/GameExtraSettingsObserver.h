#pragma once

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

namespace tsr {
class TCheckBox;
class TModalScreen;
} // namespace tsr

namespace DelveCore {

// The parallax option's default.
bool GetDefaultParallaxEnabled();

// The player's expert mode and parallax option: kept in the active player's
// "framework" document, reloaded on every player change, and shown in the
// settings screen's check boxes while that screen is attached.
class GameExtraSettingsObserver : public tsr::FrameworkSingleton,
                                  public tsr::ScreenEventSink,
                                  public tsr::PlayerManagerEventSink {
public:
  static GameExtraSettingsObserver& Instance();
  GameExtraSettingsObserver();
  ~GameExtraSettingsObserver() override;
  GameExtraSettingsObserver(const GameExtraSettingsObserver&) = delete;
  GameExtraSettingsObserver& operator=(const GameExtraSettingsObserver&) = delete;

  bool GetExpertMode() const { return m_expertMode; }
  bool IsParallaxEnabled() const { return m_parallaxEnabled; }
  // Each saves both options to the active player at once.
  void SetExpertMode(bool expert);
  void SetParallaxEnabled(bool enabled);

  void LoadModeSettings(tsr::Player& player);
  void SaveModeSettings(tsr::Player& player) const;

  // The screen's "ExpertMode" and "ParallaxScroll" check boxes show the
  // options; a confirmed screen stores them, a cancelled one changes nothing.
  void AttachToSettingsScreen(const tsr::ScreenRefCounterPtr<tsr::TModalScreen>& screen);
  void DetachFromSettingsScreen();

  void OnInitScreenLoop(tsr::Screen& screen, bool continued) override;
  void OnQuitScreenLoop(tsr::Screen& screen) override;
  void OnPlayerManagerReloaded(tsr::PlayerManager& manager) override;
  void OnActivePlayerChanged(tsr::PlayerManager& manager, tsr::RefCounterPtr<tsr::Player> previous) override;
  void OnPlayerCreated(tsr::PlayerManager& manager, tsr::RefCounterPtr<tsr::Player> created) override;

private:
  void SaveToActivePlayer() const;

  tsr::ScreenRefCounterPtr<tsr::TModalScreen> m_screen;
  tsr::RefCounterPtr<tsr::TCheckBox> m_expertBox;
  tsr::RefCounterPtr<tsr::TCheckBox> m_parallaxBox;
  bool m_expertMode = false;
  bool m_parallaxEnabled = false;
};

} // namespace DelveCore
