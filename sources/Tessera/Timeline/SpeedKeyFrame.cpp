/*
 * Carries the speed of a TimelineSpeed along the timeline, with the value taken from
 * NeighborValue; objects of other kinds are left alone.
 */
#include <Tessera/Timeline/SpeedKeyFrame.h>
#include <Tessera/Timeline/TimelineSpeed.h>

namespace tsr {

void SpeedKeyFrame::SetValue(TimelineObject& object) {
  if (auto* speed = dynamic_cast<TimelineSpeed*>(&object))
    m_value = speed->GetSpeed();
  FireKeyFrameValueChanged();
}

void SpeedKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                  TimelineObject& object) const {
  if (auto* speed = dynamic_cast<TimelineSpeed*>(&object))
    speed->SetSpeed(NeighborValue(frame, prev, next));
}

void SpeedKeyFrame::CreateDefaultKeyFrames(TimelineObject& object,
                                           std::vector<RefCounterPtr<KeyFrame>>& keyFrames) const {
  // One key frame at 0 with the object's present speed, so the timeline starts out at that speed.
  keyFrames.push_back(Create(e_KeyFrameType_Speed, 0, object));
}

} // namespace tsr
