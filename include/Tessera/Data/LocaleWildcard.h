#pragma once

#include <string>

namespace tsr {

extern const char* const c_Xml_LangIdWildcardA;
extern const wchar_t* const c_Xml_LangIdWildcardW;

// "{lng}" in names of resources and audio events.
class LocaleWildcard {
public:
  static bool IsWildcard(const std::string& text);
  static bool IsWildcard(const std::wstring& text);
  // Every "{lng}" replaced by the id; an empty id stands for the locale's
  // stored language.
  static std::string Replace(const std::string& text, const std::string& languageId);
  static std::wstring Replace(const std::wstring& text, const std::wstring& languageId);
};

} // namespace tsr
