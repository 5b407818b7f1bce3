#pragma once

#include <string>

namespace tsr {

enum e_Platform : int {
  e_Platform_PC = 0,
  e_Platform_iOS = 1,
};

// The running platform (always the desktop).
e_Platform PlatformId();
// "iOS" for e_Platform_iOS, "PC" for every other value.
std::wstring PlatformIdString(e_Platform platform);

extern const wchar_t* const c_Xml_PlatformIdWildcardW;
extern const char* const c_Xml_PlatformIdWildcardA;

// "{os}" in names: the platform-specific form replaces it by "_" and the
// platform id, the platform-independent form removes it.
class PlatformWildcard {
public:
  static bool IsWildcard(const std::string& text);
  static bool IsWildcard(const std::wstring& text);
  static std::string Replace(const std::string& text, e_Platform platform);
  static std::wstring Replace(const std::wstring& text, e_Platform platform);
  static std::string Remove(const std::string& text);
  static std::wstring Remove(const std::wstring& text);
};

} // namespace tsr
