#pragma once

#include <DelveCore/Game/GameWaitedOp.h>
#include <DelveCore/Location/LocationEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Color.h>

#include <string>

namespace DelveCore {

class FadeShieldScreen;
class LocationScreen;
class LocObject;

// "project/Effects/PassageEffect": seconds of every fade and zoom (at least
// 0.0001) and the zoom a passage click reaches (at least 1).
struct PassageEffectSettings {
  PassageEffectSettings();
  float duration;
  float zoom;
  std::wstring enterLocationSound;
  std::wstring swapGhostWorldSound;
};

// A click on an open passage or a portal zooms toward the point while the
// screen fades to black; when covered, the location hears that the passage
// or portal was entered and the new view fades in.
class PassageEffect : public LocationEventSink {
public:
  explicit PassageEffect(FadeShieldScreen& shield);
  ~PassageEffect();
  PassageEffect(const PassageEffect&) = delete;
  PassageEffect& operator=(const PassageEffect&) = delete;

  // Abandons a running transition; the new location fades in from black.
  void SetLocation(LocationScreen* screen);
  // Ignored while a transition runs.
  void StartEffect(LocObject& object, const tsr::PointT<float>& worldPoint, bool showLoadingText);
  void CalcScene();
  bool IsRunning() const { return !m_fade.IsNull(); }
  const PassageEffectSettings& GetSettings() const { return m_settings; }

  void OnPassageClicked(Location& location, const std::pair<LocPassage*, tsr::PointT<float>>& click) override;
  void OnPortalClicked(Location& location, const std::pair<LocPortal*, tsr::PointT<float>>& click) override;

private:
  void EffectOver();
  void PlaySound(const std::wstring& name) const;

  tsr::ScreenRefCounterPtr<FadeShieldScreen> m_shield;
  tsr::Color m_color = tsr::Color(0, 0, 0, 255);
  PassageEffectSettings m_settings;
  tsr::ScreenRefCounterPtr<LocationScreen> m_screen;
  tsr::RefCounterPtr<LocObject> m_target;
  tsr::RefCounterPtr<GameWaitedOp> m_fade;
};

} // namespace DelveCore
