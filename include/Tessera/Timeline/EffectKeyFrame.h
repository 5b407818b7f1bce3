/*
 * Carries a list of effects where the other kinds carry a plain value, so it derives from KeyFrame
 * directly and does its own cloning, saving and loading.
 */
#pragma once

#include <Tessera/Timeline/KeyFrame.h>

namespace tsr {

// Effects fired once when the playhead passes the key frame.
class EffectKeyFrame : public KeyFrame {
public:
  explicit EffectKeyFrame(float frame, const std::vector<TimelineEffectInfo>& effects = {})
      : KeyFrame(frame), m_effects(effects) {}
  e_KeyFrameType GetType() const override { return e_KeyFrameType_Effect; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new EffectKeyFrame(frame, m_effects); }
  // An effect list can't be taken from the object's state, so m_effects stays as it is and no
  // change is signalled.
  void SetValue(TimelineObject& /*object*/) override {}
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;

  const std::vector<TimelineEffectInfo>& GetEffect() const { return m_effects; }
  // Fires nothing.
  void SetEffect(const std::vector<TimelineEffectInfo>& effects) { m_effects = effects; }

private:
  // Can't change in AnimateObject, which is const.
  std::vector<TimelineEffectInfo> m_effects;
};

} // namespace tsr
