#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/RotationKeyFrame.h>
#include <Tessera/Timeline/TimelineSprite.h>

namespace tsr {

void RotationKeyFrame::SetValue(TimelineObject& object) {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr)
    m_value = graphic->GetRotationAngle();
  FireKeyFrameValueChanged();
}

void RotationKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                     TimelineObject& object) const {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr) {
    const float value = InterpolateValue(frame, prev, next);
    graphic->SetRotationAngle(value);
  }
}

void RotationKeyFrame::SaveValue(XmlNode& node) const {
  node.Set(L"RotationAngle", m_value);
}

void RotationKeyFrame::LoadValue(const SettingsNode& node) {
  m_value = node.GetExisting<float>(L"RotationAngle");
}

} // namespace tsr
