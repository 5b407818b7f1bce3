/*
 * Turns the platform wildcard in names into a platform suffix or takes it out. Replace puts an
 * underscore before the platform's name, so "logo{os}.png" becomes "logo_PC.png" for PC, while
 * Remove gives "logo.png". Text without the wildcard comes back as it was.
 */
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

const wchar_t* const c_Xml_PlatformIdWildcardW = L"{os}";
const char* const c_Xml_PlatformIdWildcardA = "{os}";

e_Platform PlatformId() {
  return e_Platform_PC;
}

std::wstring PlatformIdString(e_Platform platform) {
  // Any platform other than iOS is named "PC", so a further one needs its own case here to get
  // names of its own.
  return platform == e_Platform_iOS ? L"iOS" : L"PC";
}

bool PlatformWildcard::IsWildcard(const std::string& text) {
  return text.find(c_Xml_PlatformIdWildcardA) != std::string::npos;
}

bool PlatformWildcard::IsWildcard(const std::wstring& text) {
  return text.find(c_Xml_PlatformIdWildcardW) != std::wstring::npos;
}

std::string PlatformWildcard::Replace(const std::string& text, e_Platform platform) {
  std::string result = text;
  StringUtility::ReplaceSubString(result, c_Xml_PlatformIdWildcardA,
                                  "_" + CharConv::WToU8(PlatformIdString(platform)));
  return result;
}

std::wstring PlatformWildcard::Replace(const std::wstring& text, e_Platform platform) {
  std::wstring result = text;
  WStringUtility::ReplaceSubString(result, c_Xml_PlatformIdWildcardW, L"_" + PlatformIdString(platform));
  return result;
}

std::string PlatformWildcard::Remove(const std::string& text) {
  std::string result = text;
  StringUtility::ReplaceSubString(result, c_Xml_PlatformIdWildcardA, "");
  return result;
}

std::wstring PlatformWildcard::Remove(const std::wstring& text) {
  std::wstring result = text;
  WStringUtility::ReplaceSubString(result, c_Xml_PlatformIdWildcardW, L"");
  return result;
}

} // namespace tsr
