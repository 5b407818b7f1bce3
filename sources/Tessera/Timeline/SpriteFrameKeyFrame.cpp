/*
 * Moves a sprite through its frames by linear interpolation between whole-numbered key frames.
 * Along with the value, the sprite gets the rate at which it changes per timeline frame.
 */
#include <Tessera/Timeline/SpriteFrameKeyFrame.h>
#include <Tessera/Timeline/TimelineSprite.h>

namespace tsr {

void SpriteFrameKeyFrame::SetValue(TimelineObject& object) {
  if (auto* sprite = dynamic_cast<TimelineSprite*>(&object))
    m_value = static_cast<int>(sprite->GetSpriteFrame());
  FireKeyFrameValueChanged();
}

void SpriteFrameKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                        TimelineObject& object) const {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (!sprite)
    return;
  const auto* p = static_cast<const SpriteFrameKeyFrame*>(prev);
  const auto* n = static_cast<const SpriteFrameKeyFrame*>(next);
  float value = 0;
  float rate = 0;
  if (p && n) {
    const float span = n->GetFrame() - p->GetFrame();
    const float vp = static_cast<float>(p->m_value), vn = static_cast<float>(n->m_value);
    // Two key frames at practically the same frame would divide by zero; the earlier one wins,
    // with rate 0.
    if (span > -0.00001f && span < 0.00001f) {
      value = vp;
    } else {
      // Keys 0 to 0 and 10 to 5 give (6 * 0 + 4 * 5) / 10 = 2 at frame 4, with rate 0.5. Past the
      // last key the same line goes on: frame 12 gives 6. Equal values skip the sum and stay
      // exact.
      value = p->m_value == n->m_value ? vp
                                       : ((n->GetFrame() - frame) * vp + (frame - p->GetFrame()) * vn) / span;
      rate = (vn - vp) / span;
    }
  } else if (p || n) {
    value = static_cast<float>((p ? p : n)->m_value);
  }
  sprite->SetSpriteFrame(value, rate);
}

void SpriteFrameKeyFrame::CreateDefaultKeyFrames(TimelineObject& object,
                                                 std::vector<RefCounterPtr<KeyFrame>>& keyFrames) const {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (!sprite)
    return;
  // Sprite frame and timeline frame run in step: ten sprite frames give keys 0 to 0 and 9 to 9, so
  // the rate is 1.
  const int last = static_cast<int>(sprite->GetSpriteFrameCount()) - 1;
  keyFrames.push_back(new SpriteFrameKeyFrame(0, 0));
  keyFrames.push_back(new SpriteFrameKeyFrame(static_cast<float>(last), last));
}

} // namespace tsr
