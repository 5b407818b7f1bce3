#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

// The graphic's alpha.
class AlphaKeyFrame : public ValueKeyFrameT<float> {
public:
  explicit AlphaKeyFrame(float frame, const float& value = 1.0f) : ValueKeyFrameT<float>(frame, value) {}
  e_KeyFrameType GetType() const override { return e_KeyFrameType_Alpha; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new AlphaKeyFrame(frame, m_value); }
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<float>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
};

} // namespace tsr
