/*
 * Converts animation start conditions to and from text through one table whose index is the enum
 * value.
 */
#include <DelveCore/Location/AnimationStartCondition.h>

namespace DelveCore {

namespace {
// The order must follow the enum values 0 to 3, since both functions cast between index and enum.
const wchar_t* const c_Names[] = {L"OnEnter", L"OnClick", L"OnMouseover", L"ByScript"};
} // namespace

e_AnimationStartCondition StringToAnimationStartCondition(const std::wstring& text) {
  for (int i = 0; i < 4; ++i) {
    if (text == c_Names[i])
      return static_cast<e_AnimationStartCondition>(i);
  }
  return e_AnimationStartCondition_OnEnter;
}

std::wstring AnimationStartConditionToString(e_AnimationStartCondition condition) {
  const int value = static_cast<int>(condition);
  return value >= 0 && value < 4 ? c_Names[value] : L"";
}

} // namespace DelveCore
