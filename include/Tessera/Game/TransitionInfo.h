#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Screen;
class ScreenTransition;

enum e_Transition {
  e_Transition_Open = 0,
  e_Transition_Close = 1,
};

enum e_TransitionEffect {
  e_TransitionEffect_Default = 0,
  e_TransitionEffect_None = 1,
  e_TransitionEffect_Custom = 2,
  e_TransitionEffect_FadeBlack = 3,
  e_TransitionEffect_FadeWhite = 4,
  e_TransitionEffect_Fade = 5,
  e_TransitionEffect_MoveLeft = 6,
  e_TransitionEffect_MoveRight = 7,
  e_TransitionEffect_MoveTop = 8,
  e_TransitionEffect_MoveBottom = 9,
};

extern const wchar_t* const c_Xml_TScreenTransition;
extern const wchar_t* const c_Xml_TScreenOpenTransition;
extern const wchar_t* const c_Xml_TScreenCloseTransition;
extern const wchar_t* const c_Xml_TScreenTransitionType;
extern const wchar_t* const c_Xml_TScreenTransitionDuration;
extern const wchar_t* const c_Xml_TransitionEffectNone;
extern const wchar_t* const c_Xml_TransitionEffectFadeBlack;
extern const wchar_t* const c_Xml_TransitionEffectFadeWhite;
extern const wchar_t* const c_Xml_TransitionEffectFade;
extern const wchar_t* const c_Xml_TransitionEffectMoveLeft;
extern const wchar_t* const c_Xml_TransitionEffectMoveRight;
extern const wchar_t* const c_Xml_TransitionEffectMoveTop;
extern const wchar_t* const c_Xml_TransitionEffectMoveBottom;

// How a screen opens or closes: an effect, its duration and, for a custom
// effect, the type name and the settings node it came from.
class TransitionInfo {
public:
  TransitionInfo() = default;
  TransitionInfo(e_TransitionEffect effect, float duration) : m_effect(effect), m_duration(duration) {}
  TransitionInfo(const std::wstring& typeName, float duration)
      : m_effect(e_TransitionEffect_Custom), m_typeName(typeName), m_duration(duration) {}

  e_TransitionEffect GetEffect() const { return m_effect; }
  float GetDuration() const { return m_duration; }
  const std::wstring& GetTypeName() const { return m_typeName; }
  const RefCounterPtr<const SettingsNode>& GetCustomNode() const { return m_customNode; }
  void SetCustomNode(const SettingsNode* node) { m_customNode = node; }

  // Reads "Type" and "Duration" of the node.
  void Load(const SettingsNode& node);
  // Reads the node's "OpenTransition" or "CloseTransition", else its
  // "Transition"; unchanged when it has neither.
  void Load(const SettingsNode& node, e_Transition which);
  // Built-in names regardless of case; any other text is a custom effect.
  e_TransitionEffect StringToEffect(const std::wstring& name) const;
  static bool IsTransitionNode(const std::wstring& name);

  // An unknown custom effect, or a factory that makes nothing, gives an
  // instant transition.
  void CreateTransition(Screen& screen, bool open, ScreenTransition* previous,
                        RefCounterPtr<ScreenTransition>& out) const;

private:
  e_TransitionEffect m_effect = e_TransitionEffect_Default;
  std::wstring m_typeName;
  float m_duration = 0.0f;
  RefCounterPtr<const SettingsNode> m_customNode;
};

} // namespace tsr
