#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Timeline/TimelineTypes.h>

#include <vector>

namespace tsr {

class KeyFrame;
class SettingsNode;
class TimelineObject;
class XmlNode;

class KeyFrameEventSink {
public:
  virtual void OnKeyFrameValueChanged(KeyFrame& /*keyFrame*/) {}

protected:
  ~KeyFrameEventSink() = default;
};

// One property of one timeline object at one frame.
class KeyFrame : public RefCounter, public EventSourceT<KeyFrameEventSink> {
public:
  explicit KeyFrame(float frame) : m_frame(frame) {}
  ~KeyFrame() override = default;

  // The default value of the type; null for an unknown type.
  static RefCounterPtr<KeyFrame> Create(e_KeyFrameType type, float frame);
  // The value taken from the object.
  static RefCounterPtr<KeyFrame> Create(e_KeyFrameType type, float frame, TimelineObject& object);
  // Reads a "KeyFrame" element; throws for an unknown "Type" or a missing value.
  static RefCounterPtr<KeyFrame> Create(const SettingsNode& node);

  virtual e_KeyFrameType GetType() const = 0;
  virtual void CreateDefaultKeyFrames(TimelineObject& /*object*/,
                                      std::vector<RefCounterPtr<KeyFrame>>& /*keyFrames*/) const {}
  virtual bool IsZeroKeyFrameNeeded() const { return false; }
  virtual RefCounterPtr<KeyFrame> Clone(float frame) const = 0;
  // Takes the value from the object's state and fires the change.
  virtual void SetValue(TimelineObject& object) = 0;
  virtual void AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                             TimelineObject& object) const = 0;
  virtual void SaveValue(XmlNode& node) const = 0;
  virtual void LoadValue(const SettingsNode& node) = 0;
  virtual void FireKeyFrameValueChanged() { Signal(&KeyFrameEventSink::OnKeyFrameValueChanged, *this); }

  float GetFrame() const { return m_frame; }
  void Save(XmlNode& node) const;
  void Load(const SettingsNode& node);

private:
  float m_frame;
};

} // namespace tsr
