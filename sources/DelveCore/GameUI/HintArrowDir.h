#pragma once

#include <string>

namespace DelveCore {

// Where a tutorial arrow points.
enum e_HintArrowDir {
  e_HintArrowDir_North = 0,
  e_HintArrowDir_South = 1,
  e_HintArrowDir_East = 2,
  e_HintArrowDir_West = 3,
  e_HintArrowDir_NorthEast = 4,
  e_HintArrowDir_SouthEast = 5,
  e_HintArrowDir_NorthWest = 6,
  e_HintArrowDir_SouthWest = 7,
};

const int c_HintArrowDirCount = 8;

// Case-blind; a word outside the compass gives north.
e_HintArrowDir StringToHintArrowDir(const std::wstring& word);
// The lower-case word; "" for a value outside the compass.
std::wstring HintArrowDirToString(e_HintArrowDir dir);

} // namespace DelveCore
