#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

// Seconds per frame; holds until the next key frame.
class SpeedKeyFrame : public ValueKeyFrameT<float> {
public:
  explicit SpeedKeyFrame(float frame, const float& value = 1.0f) : ValueKeyFrameT<float>(frame, value) {}
  e_KeyFrameType GetType() const override { return e_KeyFrameType_Speed; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new SpeedKeyFrame(frame, m_value); }
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<float>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
  void CreateDefaultKeyFrames(TimelineObject& object,
                              std::vector<RefCounterPtr<KeyFrame>>& keyFrames) const override;
  bool IsZeroKeyFrameNeeded() const override { return true; }
};

} // namespace tsr
