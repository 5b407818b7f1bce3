#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/PositionKeyFrame.h>
#include <Tessera/Timeline/TimelineSprite.h>

namespace tsr {

void PositionKeyFrame::SetValue(TimelineObject& object) {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr)
    m_value = graphic->Placement().GetPosition(false);
  FireKeyFrameValueChanged();
}

void PositionKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                     TimelineObject& object) const {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr) {
    const PointT<float> value = InterpolateValue(frame, prev, next);
    graphic->Placement().SetPosition(value);
  }
}

void PositionKeyFrame::SaveValue(XmlNode& node) const {
  node.Set(L"Position", m_value);
}

void PositionKeyFrame::LoadValue(const SettingsNode& node) {
  m_value = node.GetExisting<PointT<float>>(L"Position");
}

} // namespace tsr
