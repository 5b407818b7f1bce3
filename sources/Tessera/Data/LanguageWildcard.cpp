/*
 * Finds and fills in the language wildcard of resource names. An empty id is resolved at the
 * moment of the call, so the same text can give another result after a lasting language change.
 */
#include "Data/LanguageWildcard.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr::impl {

namespace {
const wchar_t* const c_languageWildcard = L"{lng}";
}

bool HasLanguageWildcard(const std::wstring& text) {
  return text.find(c_languageWildcard) != std::wstring::npos;
}

std::wstring ReplaceLanguageWildcard(const std::wstring& text, const std::wstring& languageId) {
  std::wstring result = text;
  WStringUtility::ReplaceSubString(result, c_languageWildcard,
                                   languageId.empty() ? CurrentLanguageId() : languageId);
  return result;
}

// The locale's stored language; the resource loader's while none is loaded.
std::wstring CurrentLanguageId() {
  // During a temporary language change the locale and the resource loader hold different ids, and
  // the stored one wins here.
  const std::wstring& stored = Locale::Instance().GetLanguageIdW();
  return stored.empty() ? ResourceLoader::Instance().GetLanguageId() : stored;
}

} // namespace tsr::impl
