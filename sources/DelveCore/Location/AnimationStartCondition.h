#pragma once

#include <string>

namespace DelveCore {

// When an animation case starts.
enum e_AnimationStartCondition {
  e_AnimationStartCondition_OnEnter = 0,
  e_AnimationStartCondition_OnClick = 1,
  e_AnimationStartCondition_OnMouseover = 2,
  e_AnimationStartCondition_ByScript = 3,
};

// "OnEnter", "OnClick", "OnMouseover", "ByScript"; any other text is OnEnter.
e_AnimationStartCondition StringToAnimationStartCondition(const std::wstring& text);
// "" for a value outside the enumeration.
std::wstring AnimationStartConditionToString(e_AnimationStartCondition condition);

} // namespace DelveCore
