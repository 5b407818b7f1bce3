/*
 * Sets the playback speed through key frames whose value is held and not interpolated, so it
 * builds on the typed base without the graphic layer.
 */
#pragma once

#include <Tessera/Timeline/TypedValueKeyFrame.h>

namespace tsr {

// Seconds per frame; holds until the next key frame.
class SpeedKeyFrame : public TypedValueKeyFrameT<SpeedKeyFrame, float> {
public:
  static constexpr e_KeyFrameType c_Type = e_KeyFrameType_Speed;
  static constexpr const wchar_t* c_XmlKey = L"FrameTime";

  // A smaller value plays faster: 0.5 seconds per frame shows two frames a second.
  explicit SpeedKeyFrame(float frame, const float& value = 1.0f) : TypedValueKeyFrameT(frame, value) {}
  // This override alone would hide the SetValue that takes a float, hence the using declaration
  // after it.
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<float>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void CreateDefaultKeyFrames(TimelineObject& object,
                              std::vector<RefCounterPtr<KeyFrame>>& keyFrames) const override;
  bool IsZeroKeyFrameNeeded() const override { return true; }
};

extern template class TypedValueKeyFrameT<SpeedKeyFrame, float>;

} // namespace tsr
