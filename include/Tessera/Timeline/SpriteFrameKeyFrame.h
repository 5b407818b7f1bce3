/*
 * Animates which frame of a sprite is shown, with a whole number as the value, and works on the
 * timeline object without the graphic layer.
 */
#pragma once

#include <Tessera/Timeline/TypedValueKeyFrame.h>

namespace tsr {

// The sprite frame shown.
class SpriteFrameKeyFrame : public TypedValueKeyFrameT<SpriteFrameKeyFrame, int> {
public:
  static constexpr e_KeyFrameType c_Type = e_KeyFrameType_SpriteFrame;
  static constexpr const wchar_t* c_XmlKey = L"FrameIndex";

  explicit SpriteFrameKeyFrame(float frame, const int& value = 0) : TypedValueKeyFrameT(frame, value) {}
  // TimelineSprite reports its frame as a float but the value here is an int, so a fraction can't
  // be kept.
  void SetValue(TimelineObject& object) override;
  using ValueKeyFrameT<int>::SetValue;
  void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                     TimelineObject& object) const override;
  void CreateDefaultKeyFrames(TimelineObject& object,
                              std::vector<RefCounterPtr<KeyFrame>>& keyFrames) const override;
};

extern template class TypedValueKeyFrameT<SpriteFrameKeyFrame, int>;

} // namespace tsr
