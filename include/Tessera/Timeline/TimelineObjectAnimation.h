#pragma once

#include <Tessera/Timeline/KeyFrame.h>
#include <Tessera/Timeline/TimelineObject.h>

#include <array>

namespace tsr {

class SettingsNode;
class XmlNode;

// The key frames of one timeline object, by type.
class TimelineObjectAnimation : public RefCounter, public KeyFrameEventSink {
public:
  using KeyFrames = std::vector<RefCounterPtr<KeyFrame>>;

  // With the default key frames of the object's types.
  explicit TimelineObjectAnimation(TimelineObject& object);
  // With the key frames of the element's "KeyFrame" children.
  TimelineObjectAnimation(TimelineObject& object, const SettingsNode& node);
  ~TimelineObjectAnimation() override;

  TimelineObject& GetObject() const { return *m_object; }
  const KeyFrames& GetKeyFrames(e_KeyFrameType type) const { return m_keyFrames[type]; }
  void InsertKeyFrame(KeyFrame& keyFrame);
  void InsertKeyFrames(const KeyFrames& keyFrames);
  void RemoveKeyFrame(KeyFrame& keyFrame);
  KeyFrame* FindKeyFrame(e_KeyFrameType type, float frame) const;
  bool IsZeroKeyFrame(KeyFrame& keyFrame) const;
  void CreateDefaultKeyFrames();

  void SetFrame(float frame);
  float GetFrame() const { return m_frame; }
  // Applies every list at the stored frame.
  void Animate() const;
  void Animate(float frame, const KeyFrames& keyFrames) const;
  void OnKeyFrameValueChanged(KeyFrame& keyFrame) override;
  void Save(XmlNode& node) const;

private:
  void Insert(KeyFrame& keyFrame);

  RefCounterPtr<TimelineObject> m_object;
  std::array<KeyFrames, c_KeyFrameTypeCount> m_keyFrames;
  float m_frame = 0;
};

} // namespace tsr
