#include "Data/LanguageWildcard.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr::impl {

namespace {
const wchar_t* const c_languageWildcard = L"{lng}";
}

bool HasLanguageWildcard(const std::wstring& text) { return text.find(c_languageWildcard) != std::wstring::npos; }

std::wstring ReplaceLanguageWildcard(const std::wstring& text, const std::wstring& languageId) {
  std::wstring result = text;
  WStringUtility::ReplaceSubString(result, c_languageWildcard, languageId.empty() ? CurrentLanguageId() : languageId);
  return result;
}

std::wstring CurrentLanguageId() { return ResourceLoader::Instance().GetLanguageId(); }

} // namespace tsr::impl
