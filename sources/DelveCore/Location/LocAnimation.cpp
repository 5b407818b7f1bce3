/*
 * Runs a location object as a list of timeline cases. The first entry, the main case, answers for
 * the whole object: its position, its reference layer and its playback as a passage. Start
 * requests, hit tests, rendering setup and resets go through the list, while each case advances
 * and draws itself on its layer's signals. Settings and game state share one node layout, and the
 * composite image is rebuilt whenever the list changes.
 */
#include <DelveCore/Location/LocAnimation.h>

#include <DelveCore/Location/LocAnimationSprite.h>
#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Timeline/TimelineAnimation.h>

#include <algorithm>

namespace DelveCore {

LocAnimation::LocAnimation(LocLayer& layer, LocWarningList* warnings) : m_layer(&layer) {
  m_cases.push_back(new LocAnimationCase(layer, *this, warnings));
  m_cases.front()->SetName(L"main");
  RebuildImage();
}

LocAnimation::~LocAnimation() = default;

void LocAnimation::RebuildImage() {
  m_image = new LocAnimationCompositeImage(m_cases);
}

void LocAnimation::InitializeRendering(LocationInfoScreen& screen) {
  LocObject::InitializeRendering(screen);
  // Without a mask on the layer m_mask is null, and the cases test hits against their sprites
  // instead.
  m_mask = m_layer->GetMask() ? new LocImageMask(*m_layer, nullptr) : nullptr;
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases)
    animationCase->GetSprite().InitializeRendering(screen);
}

void LocAnimation::ResetRendering() {
  LocObject::ResetRendering();
  m_mask = nullptr;
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases)
    animationCase->GetSprite().ResetRendering();
}

bool LocAnimation::HitTestLocObject(const tsr::PointT<float>& point, e_HitTestReason reason) {
  if (!IsClickSite())
    return false;
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases) {
    if (animationCase->QueryObjectHitTest()->HitTestLocObject(point, reason))
      return true;
  }
  return false;
}

void LocAnimation::StartAnimations(e_AnimationStartCondition condition, const std::wstring& objectName) {
  // The copy holds a reference to each case, so adding or deleting cases during a start can't
  // invalidate the loop.
  const Cases cases = m_cases;
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : cases)
    animationCase->StartAnimation(condition, objectName);
}

bool LocAnimation::IsAnimationOver() const {
  return MainCase().GetTimeline().IsAnimationOver();
}

LocLayer* LocAnimation::GetReferenceLayer() const {
  return MainCase().GetSprite().GetReferenceLayer();
}

tsr::RectT<float> LocAnimation::GetPosition() const {
  return MainCase().GetSprite().GetPosition();
}

void LocAnimation::LoadSettings(const tsr::SettingsNode& node) {
  LocObjectSettings::LoadSettings(node);
  m_startCondition = StringToAnimationStartCondition(node.GetString(L"StartCondition", std::wstring()));
  m_startConditionParameter = node.GetString(L"StartConditionParam", std::wstring());
  m_multiStart = node.Get<bool>(L"MultiStart", false);
  // Cuts the list back to the main case, so loading twice doesn't pile up cases. The main case
  // stays the same object and takes its new settings from the object's own node.
  m_cases.resize(1);
  RebuildImage();
  m_cases.front()->LoadSettings(node);
  tsr::RefCounterPtr<tsr::SettingsNode> cases;
  if (node.GetChild(L"AnimationCases", false, cases)) {
    ForEachChild(*cases, [&](const tsr::SettingsNode& child) {
      if (child.GetName() == L"Case")
        AddCase().LoadSettings(child);
    });
  }
}

void LocAnimation::SaveSettings(tsr::XmlNode& node) const {
  node.SetString(L"StartCondition", AnimationStartConditionToString(m_startCondition), false);
  if (!m_startConditionParameter.empty())
    node.SetString(L"StartConditionParam", m_startConditionParameter, false);
  node.Set(L"MultiStart", m_multiStart);
  SaveCases(node, &LocAnimationCase::SaveSettings);
}

// Serves settings and game state alike through the member pointer. With a main case and two more,
// the main case writes into the node itself and the others into two "Case" children in list order.
// With the main case alone, "AnimationCases" is still added.
void LocAnimation::SaveCases(tsr::XmlNode& node, void (LocAnimationCase::*save)(tsr::XmlNode&) const) const {
  (MainCase().*save)(node);
  tsr::RefCounterPtr<tsr::XmlNode> cases;
  node.AddChild(L"AnimationCases", cases);
  for (std::size_t i = 1; i < m_cases.size(); ++i) {
    tsr::RefCounterPtr<tsr::XmlNode> child;
    cases->AddChild(L"Case", child);
    (m_cases[i].Get()->*save)(*child);
  }
}

void LocAnimation::SetStartCondition(e_AnimationStartCondition condition, const std::wstring& parameter,
                                     bool multiStart) {
  m_startCondition = condition;
  m_startConditionParameter = parameter;
  m_multiStart = multiStart;
}

void LocAnimation::GetStartCondition(e_AnimationStartCondition* condition, std::wstring* parameter,
                                     bool* multiStart) const {
  if (condition)
    *condition = m_startCondition;
  if (parameter)
    *parameter = m_startConditionParameter;
  if (multiStart)
    *multiStart = m_multiStart;
}

void LocAnimation::ResetGameState() {
  LocObjectGameState::ResetGameState();
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases)
    animationCase->ResetGameState();
}

void LocAnimation::SaveGameState(tsr::XmlNode& node) const {
  LocObjectGameState::SaveGameState(node);
  SaveCases(node, &LocAnimationCase::SaveGameState);
}

void LocAnimation::LoadGameState(const tsr::SettingsNode& node) {
  LocObjectGameState::LoadGameState(node);
  MainCase().LoadGameState(node);
  tsr::RefCounterPtr<tsr::SettingsNode> cases;
  if (!node.GetChild(L"AnimationCases", false, cases))
    return;
  // Saved cases are matched by position, not by name: the first "Case" child goes to m_cases[1],
  // the second to m_cases[2]. Surplus children are ignored and cases without a child keep their
  // present state, so the settings that create the cases must be loaded first.
  std::size_t k = 1;
  ForEachChild(*cases, [&](const tsr::SettingsNode& child) {
    if (k < m_cases.size() && child.GetName() == L"Case")
      m_cases[k++]->LoadGameState(child);
  });
}

LocAnimationCase& LocAnimation::AddCase() {
  m_cases.push_back(new LocAnimationCase(*m_layer, *this, nullptr));
  // A case added while the object is drawn needs its frames at once.
  if (LocationInfoScreen* screen = GetScreen())
    m_cases.back()->GetSprite().InitializeRendering(*screen);
  RebuildImage();
  return *m_cases.back();
}

bool LocAnimation::DeleteCase(LocAnimationCase& animationCase) {
  // The search begins behind the main case, so a request to delete that one finds nothing and is
  // refused. MainCase() relies on this, as it takes the front of the list unchecked.
  const auto found = std::find(m_cases.begin() + 1, m_cases.end(), &animationCase);
  if (found == m_cases.end())
    return false;
  m_cases.erase(found);
  RebuildImage();
  return true;
}

LocAnimationCase* LocAnimation::GetCase(const std::wstring& name) const {
  if (name.empty())
    return &MainCase();
  // If several cases share a name, the earliest in the list wins.
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases) {
    if (animationCase->GetName() == name)
      return animationCase.Get();
  }
  return nullptr;
}

} // namespace DelveCore
