/*
 * Turns the transition settings of a screen into a transition object. Loading reads a type name
 * and a duration and maps the name to an effect, and CreateTransition later switches on that
 * effect. A name outside the built-in table counts as custom: it is looked up in the custom
 * registry at creation time, and its settings node is kept until then for the factory. If no
 * specific transition results, the caller gets a plain ScreenTransition.
 */
#include <Tessera/Game/CustomTransitionRegistry.h>
#include <Tessera/Game/ScreenTransitionColorFade.h>
#include <Tessera/Game/ScreenTransitionFade.h>
#include <Tessera/Game/ScreenTransitionMove.h>
#include <Tessera/Game/TransitionInfo.h>
#include <Tessera/Nucleus/CharConv.h>

namespace tsr {

const wchar_t* const c_Xml_TScreenTransition = L"Transition";
const wchar_t* const c_Xml_TScreenOpenTransition = L"OpenTransition";
const wchar_t* const c_Xml_TScreenCloseTransition = L"CloseTransition";
const wchar_t* const c_Xml_TScreenTransitionType = L"Type";
const wchar_t* const c_Xml_TScreenTransitionDuration = L"Duration";
const wchar_t* const c_Xml_TransitionEffectNone = L"None";
const wchar_t* const c_Xml_TransitionEffectFadeBlack = L"FadeBlack";
const wchar_t* const c_Xml_TransitionEffectFadeWhite = L"FadeWhite";
const wchar_t* const c_Xml_TransitionEffectFade = L"Fade";
const wchar_t* const c_Xml_TransitionEffectMoveLeft = L"MoveLeft";
const wchar_t* const c_Xml_TransitionEffectMoveRight = L"MoveRight";
const wchar_t* const c_Xml_TransitionEffectMoveTop = L"MoveTop";
const wchar_t* const c_Xml_TransitionEffectMoveBottom = L"MoveBottom";

void TransitionInfo::Load(const SettingsNode& node) {
  m_typeName = node.GetString(c_Xml_TScreenTransitionType, L"");
  m_effect = StringToEffect(m_typeName);
  m_duration = node.Get(c_Xml_TScreenTransitionDuration, 0.0f);
  // Cleared for other effects, so loading again leaves no node from an earlier custom type.
  m_customNode = m_effect == e_TransitionEffect_Custom ? &node : nullptr;
}

// The specific child wins over the shared one. With both Transition and CloseTransition present,
// opening uses the first and closing the second. With no suitable child the current values stay,
// so the caller's defaults hold.
void TransitionInfo::Load(const SettingsNode& node, e_Transition which) {
  RefCounterPtr<SettingsNode> child;
  const wchar_t* specific =
      which == e_Transition_Close ? c_Xml_TScreenCloseTransition : c_Xml_TScreenOpenTransition;
  if (node.GetChild(specific, true, child) || node.GetChild(c_Xml_TScreenTransition, true, child))
    Load(*child);
}

// Case is ignored, so "fadeblack" gives FadeBlack. An empty name means Default, while an unmatched
// one, a misspelling included, means Custom.
e_TransitionEffect TransitionInfo::StringToEffect(const std::wstring& name) const {
  if (name.empty())
    return e_TransitionEffect_Default;
  static const struct {
    // Points at the name constant itself, which is why the loop dereferences it before comparing.
    const wchar_t* const* name;
    e_TransitionEffect effect;
  } c_Effects[] = {
      {&c_Xml_TransitionEffectNone, e_TransitionEffect_None},
      {&c_Xml_TransitionEffectFadeBlack, e_TransitionEffect_FadeBlack},
      {&c_Xml_TransitionEffectFadeWhite, e_TransitionEffect_FadeWhite},
      {&c_Xml_TransitionEffectFade, e_TransitionEffect_Fade},
      {&c_Xml_TransitionEffectMoveLeft, e_TransitionEffect_MoveLeft},
      {&c_Xml_TransitionEffectMoveRight, e_TransitionEffect_MoveRight},
      {&c_Xml_TransitionEffectMoveTop, e_TransitionEffect_MoveTop},
      {&c_Xml_TransitionEffectMoveBottom, e_TransitionEffect_MoveBottom},
  };
  const std::wstring lower = CharConv::ToLower(name);
  for (const auto& entry : c_Effects) {
    if (CharConv::ToLower(*entry.name) == lower)
      return entry.effect;
  }
  return e_TransitionEffect_Custom;
}

// Unlike effect names, these node names must match in case.
bool TransitionInfo::IsTransitionNode(const std::wstring& name) {
  return name == c_Xml_TScreenTransition || name == c_Xml_TScreenOpenTransition ||
         name == c_Xml_TScreenCloseTransition;
}

void TransitionInfo::CreateTransition(Screen& screen, bool open, ScreenTransition* previous,
                                      RefCounterPtr<ScreenTransition>& out) const {
  // Cleared first, so an object left from an earlier call cannot pass the check at the end.
  out = nullptr;
  switch (m_effect) {
  case e_TransitionEffect_Custom:
    // With no factory under this name, or one that leaves out null, the plain transition below is
    // used. Only this case passes on the previous transition.
    if (const RefCounterPtr<CustomTransitionFactory> factory =
            CustomTransitionRegistry::Instance().FindFactory(m_typeName))
      factory->CreateTransition(screen, open, previous, m_duration, m_customNode.Get(), out);
    break;
  case e_TransitionEffect_FadeBlack:
    out = new ScreenTransitionColorFade(screen, open, m_duration, Color::Black());
    break;
  case e_TransitionEffect_FadeWhite:
    out = new ScreenTransitionColorFade(screen, open, m_duration, Color::White());
    break;
  case e_TransitionEffect_Fade:
    out = new ScreenTransitionFade(screen, open, m_duration);
    break;
  case e_TransitionEffect_MoveLeft:
    // The point gives the direction: x is -1 for left and 1 for right, y is -1 for top and 1 for
    // bottom.
    out = new ScreenTransitionMove(screen, open, m_duration, PointT<float>(-1, 0));
    break;
  case e_TransitionEffect_MoveRight:
    out = new ScreenTransitionMove(screen, open, m_duration, PointT<float>(1, 0));
    break;
  case e_TransitionEffect_MoveTop:
    out = new ScreenTransitionMove(screen, open, m_duration, PointT<float>(0, -1));
    break;
  case e_TransitionEffect_MoveBottom:
    out = new ScreenTransitionMove(screen, open, m_duration, PointT<float>(0, 1));
    break;
  // None and Default both end up here and get the plain transition, which is not given m_duration.
  default:
    break;
  }
  if (!out)
    out = new ScreenTransition(screen, open);
}

} // namespace tsr
