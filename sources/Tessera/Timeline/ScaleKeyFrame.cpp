#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/ScaleKeyFrame.h>
#include <Tessera/Timeline/TimelineSprite.h>

namespace tsr {

void ScaleKeyFrame::SetValue(TimelineObject& object) {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr)
    m_value = graphic->GetScaling();
  FireKeyFrameValueChanged();
}

void ScaleKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                  TimelineObject& object) const {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr) {
    const PointT<float> value = InterpolateValue(frame, prev, next);
    graphic->SetScaling(value.x, value.y);
  }
}

void ScaleKeyFrame::SaveValue(XmlNode& node) const {
  node.Set(L"Scale", m_value);
}

void ScaleKeyFrame::LoadValue(const SettingsNode& node) {
  m_value = node.GetExisting<PointT<float>>(L"Scale");
}

} // namespace tsr
