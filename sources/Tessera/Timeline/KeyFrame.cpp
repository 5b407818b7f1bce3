/*
 * Creates key frames by type, from an object's current state or from settings, and does the common
 * part of saving and loading. Save writes type and frame, then leaves the value to SaveValue of
 * the concrete class. Reading goes the other way: Create picks the class from the type, then Load
 * reads frame and value.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Timeline/AlphaKeyFrame.h>
#include <Tessera/Timeline/EffectKeyFrame.h>
#include <Tessera/Timeline/PositionKeyFrame.h>
#include <Tessera/Timeline/RotationKeyFrame.h>
#include <Tessera/Timeline/ScaleKeyFrame.h>
#include <Tessera/Timeline/SpeedKeyFrame.h>
#include <Tessera/Timeline/SpriteFrameKeyFrame.h>

namespace tsr {

RefCounterPtr<KeyFrame> KeyFrame::Create(e_KeyFrameType type, float frame) {
  switch (type) {
  case e_KeyFrameType_Speed:
    return new SpeedKeyFrame(frame);
  case e_KeyFrameType_Position:
    return new PositionKeyFrame(frame);
  case e_KeyFrameType_Rotation:
    return new RotationKeyFrame(frame);
  case e_KeyFrameType_Scale:
    return new ScaleKeyFrame(frame);
  case e_KeyFrameType_Alpha:
    return new AlphaKeyFrame(frame);
  case e_KeyFrameType_SpriteFrame:
    return new SpriteFrameKeyFrame(frame);
  case e_KeyFrameType_Effect:
    return new EffectKeyFrame(frame);
  }
  // A type without a class gives null, which the overload taking an object passes on.
  return nullptr;
}

RefCounterPtr<KeyFrame> KeyFrame::Create(e_KeyFrameType type, float frame, TimelineObject& object) {
  RefCounterPtr<KeyFrame> keyFrame = Create(type, frame);
  if (keyFrame)
    keyFrame->SetValue(object);
  return keyFrame;
}

RefCounterPtr<KeyFrame> KeyFrame::Create(const SettingsNode& node) {
  const std::wstring text = node.GetExistingString(L"Type");
  // Only a starting value; an unknown type text is reported below instead of falling back to it.
  e_KeyFrameType type = e_KeyFrameType_Speed;
  if (!FromString(text, type))
    ExceptionStream() << L"Invalid key frame type: " << text << L"." << ExceptionEnd;
  RefCounterPtr<KeyFrame> keyFrame = Create(type, node.GetExisting<float>(L"Frame"));
  keyFrame->Load(node);
  return keyFrame;
}

void KeyFrame::Save(XmlNode& node) const {
  node.Set(L"Type", ToString(GetType()));
  node.Set(L"Frame", m_frame);
  SaveValue(node);
}

void KeyFrame::Load(const SettingsNode& node) {
  // Sets the frame without telling any list that holds the key frame. Load therefore belongs
  // before insertion, as TimelineObjectAnimation places key frames by their frame.
  m_frame = node.GetExisting<float>(L"Frame");
  LoadValue(node);
}

} // namespace tsr
