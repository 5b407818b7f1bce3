/*
 * Keeps the key frames of one object, in a list per type sorted by frame, and applies them to the
 * object. SetFrame, changes to the lists and changed key frame values all lead to Animate, which
 * finds the neighbours of the current frame in each list and lets a key frame work out the result.
 * The animation is a sink of each key frame it holds, so inserting and removing must keep list and
 * sink in step.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Timeline/TimelineObjectAnimation.h>

#include <algorithm>

namespace tsr {

TimelineObjectAnimation::TimelineObjectAnimation(TimelineObject& object) : m_object(&object) {
  CreateDefaultKeyFrames();
}

TimelineObjectAnimation::TimelineObjectAnimation(TimelineObject& object, const SettingsNode& node)
    : m_object(&object) {
  KeyFrames keyFrames;
  RefCounterPtr<SettingsNodeEnumerator> children;
  node.EnumChildren(children);
  RefCounterPtr<SettingsNode> child;
  while (children->Next(child))
    if (child->GetName() == L"KeyFrame")
      keyFrames.push_back(KeyFrame::Create(*child));
  // Inserted only after all have been read. If reading throws, no key frame has this object as a
  // sink yet, which matters because its destructor would not run.
  InsertKeyFrames(keyFrames);
}

TimelineObjectAnimation::~TimelineObjectAnimation() {
  for (const KeyFrames& list : m_keyFrames)
    for (const auto& keyFrame : list)
      keyFrame->RemoveSink(*this);
}

void TimelineObjectAnimation::Insert(KeyFrame& keyFrame) {
  KeyFrames& list = m_keyFrames[keyFrame.GetType()];
  // Finds the place behind key frames of the same frame, so equal ones keep the order of
  // insertion.
  const auto at =
      std::upper_bound(list.begin(), list.end(), keyFrame.GetFrame(),
                       [](float frame, const RefCounterPtr<KeyFrame>& k) { return frame < k->GetFrame(); });
  list.insert(at, &keyFrame);
  keyFrame.AddSink(*this);
}

void TimelineObjectAnimation::InsertKeyFrame(KeyFrame& keyFrame) {
  Insert(keyFrame);
  Animate();
}

void TimelineObjectAnimation::InsertKeyFrames(const KeyFrames& keyFrames) {
  for (const auto& keyFrame : keyFrames)
    Insert(*keyFrame);
  // Once for the whole batch, so the object does not pass through half-filled lists.
  Animate();
}

void TimelineObjectAnimation::RemoveKeyFrame(KeyFrame& keyFrame) {
  KeyFrames& list = m_keyFrames[keyFrame.GetType()];
  const auto found = std::find(list.begin(), list.end(), &keyFrame);
  if (found != list.end()) {
    keyFrame.RemoveSink(*this);
    // The list may hold the last reference; this one keeps the key frame alive until erase is
    // done.
    RefCounterPtr<KeyFrame> keep = &keyFrame;
    list.erase(found);
  }
  Animate();
}

KeyFrame* TimelineObjectAnimation::FindKeyFrame(e_KeyFrameType type, float frame) const {
  for (const auto& keyFrame : m_keyFrames[type])
    if (keyFrame->GetFrame() == frame)
      return keyFrame;
  return nullptr;
}

bool TimelineObjectAnimation::IsZeroKeyFrame(KeyFrame& keyFrame) const {
  const KeyFrames& list = m_keyFrames[keyFrame.GetType()];
  // Goes by the place at the front of the list, not by the frame number.
  return keyFrame.IsZeroKeyFrameNeeded() && !list.empty() && list.front() == &keyFrame;
}

void TimelineObjectAnimation::CreateDefaultKeyFrames() {
  std::vector<e_KeyFrameType> types;
  m_object->GetSupportedKeyFrameTypes(types);
  KeyFrames keyFrames;
  // The prototype only supplies the defaults of its type and is not inserted itself.
  for (e_KeyFrameType type : types)
    if (RefCounterPtr<KeyFrame> prototype = KeyFrame::Create(type, 0))
      prototype->CreateDefaultKeyFrames(*m_object, keyFrames);
  InsertKeyFrames(keyFrames);
}

void TimelineObjectAnimation::SetFrame(float frame) {
  m_frame = frame;
  Animate();
}

void TimelineObjectAnimation::Animate() const {
  for (const KeyFrames& list : m_keyFrames)
    Animate(m_frame, list);
}

void TimelineObjectAnimation::Animate(float frame, const KeyFrames& keyFrames) const {
  // Before the first key frame the object keeps its state. The check also ensures that the search
  // below ends past the first element, so after - 1 is valid.
  if (keyFrames.empty() || frame < keyFrames.front()->GetFrame())
    return;
  const auto after =
      std::upper_bound(keyFrames.begin(), keyFrames.end(), frame,
                       [](float x, const RefCounterPtr<KeyFrame>& k) { return x < k->GetFrame(); });
  const KeyFrame* prev = nullptr;
  const KeyFrame* next = nullptr;
  if (after != keyFrames.end()) {
    // With keys at 0, 10 and 20, frame 10 gives prev 10 and next 20: a key frame is already prev
    // at its own frame.
    next = *after;
    prev = *(after - 1);
  } else {
    // From the last key frame on, the last two are passed: frame 25 gives prev 10 and next 20,
    // both behind it. A single key frame comes as next with a null prev, so AnimateObject has to
    // cope with that.
    next = keyFrames.back();
    if (keyFrames.size() > 1)
      prev = keyFrames[keyFrames.size() - 2];
  }
  (prev ? prev : next)->AnimateObject(frame, prev, next, *m_object);
}

void TimelineObjectAnimation::OnKeyFrameValueChanged(KeyFrame& /*keyFrame*/) {
  Animate();
}

void TimelineObjectAnimation::Save(XmlNode& node) const {
  // LoadObjectAnimation matches this id to find the entry again.
  node.Set(L"ObjectId", m_object->GetPersistId());
  for (const KeyFrames& list : m_keyFrames) {
    for (const auto& keyFrame : list) {
      RefCounterPtr<XmlNode> child;
      node.AddChild(L"KeyFrame", child);
      keyFrame->Save(*child);
    }
  }
}

} // namespace tsr
