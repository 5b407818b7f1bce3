#pragma once

#include <string>

namespace tsr::impl {

// The "{lng}" wildcard of resource names. An empty id stands for the
// locale's stored language (the resource loader's before the locale is loaded).
bool HasLanguageWildcard(const std::wstring& text);
// Every "{lng}" replaced by the id, or by the stored language for an empty id.
std::wstring ReplaceLanguageWildcard(const std::wstring& text, const std::wstring& languageId);
std::wstring CurrentLanguageId();

} // namespace tsr::impl
