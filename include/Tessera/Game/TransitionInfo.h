#pragma once

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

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

private:
  e_TransitionEffect m_effect = e_TransitionEffect_Default;
  std::wstring m_typeName;
  float m_duration = 0.0f;
  RefCounterPtr<const SettingsNode> m_customNode;
};

} // namespace tsr
