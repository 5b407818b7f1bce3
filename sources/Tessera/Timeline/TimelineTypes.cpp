/*
 * Translates the timeline's enums to words and back.
 */
#include <Tessera/Timeline/TimelineTypes.h>

namespace tsr {

namespace {
// Indexed by the enum's value, so the order must match it. A type added without a word would leave
// a null pointer here, which FromString would then compare with.
const wchar_t* const c_TypeNames[c_KeyFrameTypeCount] = {L"speed", L"position",    L"rotation", L"scale",
                                                         L"alpha", L"spriteframe", L"effect"};
}

std::wstring ToString(e_KeyFrameType type) {
  const int index = static_cast<int>(type);
  return index >= 0 && index < c_KeyFrameTypeCount ? c_TypeNames[index] : L"";
}

// On an unknown word the type is left untouched.
bool FromString(const std::wstring& text, e_KeyFrameType& type) {
  for (int i = 0; i < c_KeyFrameTypeCount; ++i) {
    if (text == c_TypeNames[i]) {
      type = static_cast<e_KeyFrameType>(i);
      return true;
    }
  }
  return false;
}

std::wstring ToString(e_TimelineEffectType type) {
  return type == e_TimelineEffectType_Particle ? L"particle" : L"sono";
}

// Cannot fail: anything but "particle" becomes the sono type.
void FromString(const std::wstring& text, e_TimelineEffectType& type) {
  type = text == L"particle" ? e_TimelineEffectType_Particle : e_TimelineEffectType_Sono;
}

} // namespace tsr
