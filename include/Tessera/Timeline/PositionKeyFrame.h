#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

// The graphic's placement position.
class PositionKeyFrame : public ValueKeyFrameT<PointT<float>> {
public:
  explicit PositionKeyFrame(float frame, const PointT<float>& value = PointT<float>(0, 0))
      : ValueKeyFrameT<PointT<float>>(frame, value) {}
  e_KeyFrameType GetType() const override { return e_KeyFrameType_Position; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override { return new PositionKeyFrame(frame, m_value); }
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<PointT<float>>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
};

} // namespace tsr
