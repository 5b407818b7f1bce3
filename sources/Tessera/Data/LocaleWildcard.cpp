/*
 * Replaces the language wildcard in narrow and wide text, with the locale's own id standing in for
 * an empty one. Text without the wildcard comes back unchanged.
 */
#include <Tessera/Data/LocaleWildcard.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

const char* const c_Xml_LangIdWildcardA = "{lng}";
const wchar_t* const c_Xml_LangIdWildcardW = L"{lng}";

bool LocaleWildcard::IsWildcard(const std::string& text) {
  return text.find(c_Xml_LangIdWildcardA) != std::string::npos;
}

bool LocaleWildcard::IsWildcard(const std::wstring& text) {
  return text.find(c_Xml_LangIdWildcardW) != std::wstring::npos;
}

std::string LocaleWildcard::Replace(const std::string& text, const std::string& languageId) {
  std::string result = text;
  // Tested first, so that text without the wildcard does not call on the Locale singleton, even
  // when the id is empty.
  if (IsWildcard(result))
    StringUtility::ReplaceSubString(result, c_Xml_LangIdWildcardA,
                                    languageId.empty() ? Locale::Instance().GetLanguageId() : languageId);
  return result;
}

std::wstring LocaleWildcard::Replace(const std::wstring& text, const std::wstring& languageId) {
  std::wstring result = text;
  if (IsWildcard(result))
    WStringUtility::ReplaceSubString(result, c_Xml_LangIdWildcardW,
                                     languageId.empty() ? Locale::Instance().GetLanguageIdW() : languageId);
  return result;
}

} // namespace tsr
