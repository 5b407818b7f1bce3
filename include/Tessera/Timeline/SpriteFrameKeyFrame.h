#pragma once

#include <Tessera/Timeline/ValueKeyFrame.h>

namespace tsr {

// The sprite frame shown.
class SpriteFrameKeyFrame : public ValueKeyFrameT<int> {
public:
  explicit SpriteFrameKeyFrame(float frame, const int& value = 0) : ValueKeyFrameT<int>(frame, value) {}
  e_KeyFrameType GetType() const override { return e_KeyFrameType_SpriteFrame; }
  RefCounterPtr<KeyFrame> Clone(float frame) const override {
    return new SpriteFrameKeyFrame(frame, m_value);
  }
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<int>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void SaveValue(XmlNode& node) const override;
  void LoadValue(const SettingsNode& node) override;
  void CreateDefaultKeyFrames(TimelineObject& object,
                              std::vector<RefCounterPtr<KeyFrame>>& keyFrames) const override;
};

} // namespace tsr
