#pragma once

#include <Tessera/Game/CustomTransitionFactory.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/ScreenTransitionImpl.h>
#include <Tessera/Game/TScreen.h>

#include <string>

namespace tsr {
class SettingsNode;
class TParticleEmitter;
} // namespace tsr

namespace DelveCore {

// A popup rises from below the visible area into its place when it opens and
// leaves upward past the top when it closes, with an optional particle trail
// ("TrailEmitter", scaled by the popup's width over "Width{os}") behind it.
// A screen that is not a TScreen gets the plain timed transition.
class PopupTrailTransition : public tsr::ScreenTransitionImpl, public tsr::ScreenEventSink {
public:
  // How long a closing popup waits for its trail after the movement ended.
  static constexpr float c_TrailGrace = 3.0f;

  PopupTrailTransition(tsr::Screen& screen, bool open, tsr::ScreenTransition* previous, float duration,
                       const tsr::SettingsNode* settings);
  ~PopupTrailTransition() override;

  bool IsTransitionOver() const override;
  bool IsTransparent() const override;
  bool CallScreenTransitionOver() override;
  void CalcScene() override;
  void RenderScene() override;

  void OnScreenRecreate(tsr::Screen& screen, tsr::Screen* replacement) override;

  float GetDrop() const { return m_drop; }
  tsr::TParticleEmitter* GetTrail() const { return m_trail.Get(); }

private:
  bool IsMovementOver() const { return ScreenTransitionImpl::IsTransitionOver(); }

  float m_sign;
  float m_drop = 0.0f;
  tsr::ScreenRefCounterPtr<tsr::TScreen> m_target;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_trail;
  // The screen whose events reach this transition.
  tsr::RefCounterPtr<tsr::Screen> m_watched;
  // Seconds since the movement ended.
  float m_afterMovement = 0.0f;
};

// Makes "popuptrail" transitions; keeps the first trail's effects loaded.
class PopupTrailTransitionFactory : public tsr::CustomTransitionFactory {
public:
  static std::wstring GetEffectNameStatic();

  std::wstring GetEffectName() const override { return GetEffectNameStatic(); }
  void CreateTransition(tsr::Screen& screen, bool open, tsr::ScreenTransition* previous, float duration,
                        const tsr::SettingsNode* settings,
                        tsr::RefCounterPtr<tsr::ScreenTransition>& out) const override;

  bool IsEffectCached() const { return !m_cache.IsNull(); }

private:
  mutable tsr::RefCounterPtr<tsr::RefCounter> m_cache;
};

} // namespace DelveCore
