#pragma once

#include <string>

namespace DelveCore {

// The suffix of a location's twin without parallax.
extern const wchar_t* const c_NoParallaxSuffix;

// Longer than the suffix and ending with it.
bool IsNoParallaxLocationName(const std::wstring& name);
// The name without the suffix when it has one.
std::wstring GetMasterLocationName(const std::wstring& name);
// The name without the suffix when it has one, else the name with it.
std::wstring GetParallaxSwitchLocationName(const std::wstring& name);

} // namespace DelveCore
