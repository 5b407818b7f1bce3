#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

// The graphic's rotation angle.
class RotationKeyFrame : public ValueKeyFrameT<float> {
public:
  explicit RotationKeyFrame(float frame, const float& value = 0.0f) : ValueKeyFrameT<float>(frame, value) {}
  e_KeyFrameType GetType() const override { return e_KeyFrameType_Rotation; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new RotationKeyFrame(frame, m_value); }
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<float>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
};

} // namespace tsr
