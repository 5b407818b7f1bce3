#pragma once

#include <string>

namespace tsr {

// The application data storage's folder could not be made: nothing is saved
// in this run while the storage keeps that folder.
void SetSavingNothing();
bool IsSavingNothing();
// Whether the path lies below the application data storage's folder.
bool IsInApplicationData(const std::wstring& path);

} // namespace tsr
