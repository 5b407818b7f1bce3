#pragma once

namespace DelveCore {

// When an animation case starts.
enum e_AnimationStartCondition {
  e_AnimationStartCondition_OnEnter = 0,
  e_AnimationStartCondition_OnClick = 1,
  e_AnimationStartCondition_OnMouseover = 2,
  e_AnimationStartCondition_ByScript = 3,
};

} // namespace DelveCore
