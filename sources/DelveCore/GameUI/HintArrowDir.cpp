/*
 * Converts between compass words and arrow directions through one table, searched by word one way
 * and indexed by value the other.
 */
#include <DelveCore/GameUI/HintArrowDir.h>

#include <Tessera/Nucleus/CharConv.h>

namespace DelveCore {

namespace {

// A word's position is its enum value, so the order must match e_HintArrowDir: "southeast" at
// index 5 is e_HintArrowDir_SouthEast.
const wchar_t* const c_Words[c_HintArrowDirCount] = {L"north",     L"south",     L"east",      L"west",
                                                     L"northeast", L"southeast", L"northwest", L"southwest"};

} // namespace

e_HintArrowDir StringToHintArrowDir(const std::wstring& word) {
  const std::wstring lower = tsr::CharConv::ToLower(word);
  for (int i = 0; i < c_HintArrowDirCount; ++i) {
    if (lower == c_Words[i])
      return static_cast<e_HintArrowDir>(i);
  }
  return e_HintArrowDir_North;
}

std::wstring HintArrowDirToString(e_HintArrowDir dir) {
  const int index = static_cast<int>(dir);
  return index >= 0 && index < c_HintArrowDirCount ? c_Words[index] : L"";
}

} // namespace DelveCore
