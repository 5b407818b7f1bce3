#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/AlphaKeyFrame.h>
#include <Tessera/Timeline/TimelineSprite.h>

namespace tsr {

void AlphaKeyFrame::SetValue(TimelineObject& object) {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr)
    m_value = graphic->GetAlpha();
  FireKeyFrameValueChanged();
}

void AlphaKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                  TimelineObject& object) const {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  if (CapableGraphic* graphic = sprite ? sprite->GetGraphic() : nullptr) {
    const float value = InterpolateValue(frame, prev, next);
    graphic->SetAlpha(value);
  }
}

void AlphaKeyFrame::SaveValue(XmlNode& node) const {
  node.Set(L"Alpha", m_value);
}

void AlphaKeyFrame::LoadValue(const SettingsNode& node) {
  m_value = node.GetExisting<float>(L"Alpha");
}

} // namespace tsr
