/*
 * Converts between a location's name and its twin's by testing for, cutting or appending one
 * suffix, so "Hall" switches to "Hall-nop" and back.
 */
#include <DelveCore/Location/LocationNames.h>

namespace DelveCore {

const wchar_t* const c_NoParallaxSuffix = L"-nop";

bool IsNoParallaxLocationName(const std::wstring& name) {
  const std::wstring suffix = c_NoParallaxSuffix;
  // Strictly longer, so "-nop" alone is no twin and a master name is never empty.
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::wstring GetMasterLocationName(const std::wstring& name) {
  if (!IsNoParallaxLocationName(name))
    return name;
  return name.substr(0, name.size() - std::wstring(c_NoParallaxSuffix).size());
}

std::wstring GetParallaxSwitchLocationName(const std::wstring& name) {
  if (IsNoParallaxLocationName(name))
    return GetMasterLocationName(name);
  return name + c_NoParallaxSuffix;
}

} // namespace DelveCore
