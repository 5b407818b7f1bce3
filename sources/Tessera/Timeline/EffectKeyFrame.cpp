/*
 * Fires the effects of key frames that the animation has passed since its last step, and stores
 * them as XML. The effect object remembers the last frame, so one pass does not fire a key frame
 * twice.
 */
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Timeline/EffectKeyFrame.h>
#include <Tessera/Timeline/TimelineEffect.h>

namespace tsr {

void EffectKeyFrame::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                   TimelineObject& object) const {
  auto* effect = dynamic_cast<TimelineEffect*>(&object);
  if (!effect)
    return;
  // A step backwards means a restart, so counting begins at 0 again and the effects can fire anew.
  if (frame < effect->GetLastFrame())
    effect->SetLastFrame(0);
  for (const KeyFrame* neighbour : {prev, next}) {
    // The range includes the last frame but not the current one. With last frame 3 and current
    // frame 6, a key frame at 5 fires; the next step starts from 6 and leaves it alone. A key
    // frame exactly at 6 waits for that next step.
    if (neighbour && effect->GetLastFrame() <= neighbour->GetFrame() && neighbour->GetFrame() < frame)
      effect->ExecuteEffect(static_cast<const EffectKeyFrame*>(neighbour)->m_effects);
  }
  effect->SetLastFrame(frame);
}

void EffectKeyFrame::SaveValue(XmlNode& node) const {
  RefCounterPtr<XmlNode> effects;
  node.AddChild(L"Effects", effects);
  for (const TimelineEffectInfo& info : m_effects) {
    RefCounterPtr<XmlNode> child;
    effects->AddChild(L"Effect", child);
    child->Set(L"EffectType", ToString(info.type));
    child->Set(L"EffectString", info.effect);
  }
}

void EffectKeyFrame::LoadValue(const SettingsNode& node) {
  m_effects.clear();
  RefCounterPtr<SettingsNode> effects;
  node.GetExistingChild(L"Effects", false, effects);
  RefCounterPtr<SettingsNodeEnumerator> children;
  effects->EnumChildren(children);
  RefCounterPtr<SettingsNode> child;
  while (children->Next(child)) {
    if (child->GetName() != L"Effect")
      continue;
    TimelineEffectInfo info;
    FromString(child->GetExistingString(L"EffectType"), info.type);
    info.effect = child->GetExistingString(L"EffectString");
    m_effects.push_back(info);
  }
}

} // namespace tsr
