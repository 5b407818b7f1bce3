#pragma once

#include <string>

namespace tsr {

// Moves a damaged file to "<path>.bad", or to "<path>.<n>.bad" (n from 1)
// when that is taken, so that no earlier damaged copy is overwritten. False,
// with nothing moved, when all of the maxCopies names are taken.
bool SetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& aside);

} // namespace tsr
