#pragma once

#include <DelveCore/Location/AnimationStartCondition.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocObjectHitTest.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class SettingsNode;
class TimelineAnimation;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocAnimation;
class LocAnimationEffect;
class LocAnimationSprite;
class LocLayer;
class LocWarningList;

// One timeline of a location animation over the animation's frames, with its
// own name, audio events, render options and saved progress.
class LocAnimationCase : public tsr::RefCounter, public LocLayerEventSink, public LocObjectHitTest {
public:
  // Throws as the sprite does for a layer without usable frames.
  LocAnimationCase(LocLayer& layer, LocAnimation& animation, LocWarningList* warnings);
  ~LocAnimationCase() override;
  LocAnimationCase(const LocAnimationCase&) = delete;
  LocAnimationCase& operator=(const LocAnimationCase&) = delete;

  LocObjectHitTest* QueryObjectHitTest() { return this; }
  LocAnimation& GetAnimation() const { return m_animation; }
  LocAnimationSprite& GetSprite() const { return *m_sprite; }
  tsr::TimelineAnimation& GetTimeline() const { return *m_timeline; }

  // Settings.
  void SetName(const std::wstring& name) { m_name = name; }
  const std::wstring& GetName() const { return m_name; }
  void SetMelting(bool melting);
  bool IsMelting() const;
  void SetAlwaysRender(bool always) { m_alwaysRender = always; }
  bool IsAlwaysRender() const { return m_alwaysRender; }
  void SetSonoEvents(const std::wstring& start, const std::wstring& stop);
  void GetSonoEvents(std::wstring* start, std::wstring* stop) const;
  void SaveSettings(tsr::XmlNode& node) const;
  void LoadSettings(const tsr::SettingsNode& node);

  // State.
  void SetHidden(bool hidden) { m_hidden = hidden; }
  bool IsHidden() const { return m_hidden; }
  // Negative: none.
  void SetStopFrame(float frame) { m_stopFrame = frame < 0 ? -1 : frame; }
  float GetStopFrame() const { return m_stopFrame; }
  bool IsStarted() const { return m_started; }
  bool WasStarted() const { return m_wasStarted; }
  // Whether a frame draws now: shown, and running, always drawn or in the editor.
  bool IsDrawn() const;
  // Restarts the run from the beginning; a run that has sounded sends its stop event first.
  void StartAnimation();
  // Starts an idle case when the request matches the object's start condition.
  void StartAnimation(e_AnimationStartCondition condition, const std::wstring& parameter);
  void ResetGameState();
  void SaveGameState(tsr::XmlNode& node) const;
  void LoadGameState(const tsr::SettingsNode& node);

  void OnCalcScene(LocLayer& layer, float elapsed) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  unsigned GetSignals() const override { return c_CalcSignal | RenderPassBit(e_RenderZOrder_Layer); }
  bool HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) override;

private:
  bool IsShown() const;
  // Holds a frame that reached the stop frame there; true when it did.
  bool HoldAtStopFrame();
  void SendSono(const std::wstring& name, int flags) const;

  tsr::RefCounterPtr<LocLayer> m_layer;
  LocAnimation& m_animation;
  tsr::RefCounterPtr<LocAnimationSprite> m_sprite;
  tsr::RefCounterPtr<LocAnimationEffect> m_effect;
  tsr::RefCounterPtr<tsr::TimelineAnimation> m_timeline;
  std::wstring m_name;
  bool m_alwaysRender = false;
  bool m_hidden = false;
  bool m_started = false;
  bool m_wasStarted = false;
  float m_stopFrame = -1;
  bool m_startSoundSent = false;
  std::wstring m_startEvent;
  std::wstring m_stopEvent;
};

} // namespace DelveCore
