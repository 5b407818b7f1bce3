#pragma once

#include <string>

namespace tsr::impl {

// The "{lng}" wildcard of resource names. The language in use is the
// resource loader's language id, which the locale keeps up to date.
bool HasLanguageWildcard(const std::wstring& text);
// Every "{lng}" replaced by the id, or by the language in use for an empty id.
std::wstring ReplaceLanguageWildcard(const std::wstring& text, const std::wstring& languageId);
std::wstring CurrentLanguageId();

} // namespace tsr::impl
