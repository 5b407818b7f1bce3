/*
 * Checks and splits the text that names a resource: either a path from the root or a package name
 * followed by a file path. Both constructors here go through Init, which throws on bad text before
 * it sets a member. IsValidLocatorString applies the same rules without throwing. Methods that
 * fill in or remove a wildcard build a new locator from the changed text, so the result is checked
 * again.
 */
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>

#include "Data/LanguageWildcard.h"

namespace tsr {

namespace {

// Absolute only when the text starts at the root and names something that
// exists; anything else must pass the relative rules.
bool IsAbsoluteText(const std::wstring& text) {
  return !text.empty() && text[0] == L'/' && FilePath::IsAbsolutePath(text);
}

// Needs at least one slash, to part package from file, and checks each name between slashes:
// "ui/ok.png" passes, while "ok.png", "ui//ok.png" and "ui/../ok.png" fail.
bool IsValidRelative(const std::wstring& text) {
  if (text[0] == L'/' || text.find(L'/') == std::wstring::npos)
    return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find(L'/', start);
    const std::wstring name =
        text.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
    if (!ResourceLocator::IsValidLocatorName(name))
      return false;
    if (slash == std::wstring::npos)
      return true;
    start = slash + 1;
  }
}

// Runs before the other checks; a backslash or a closing slash is refused for absolute paths too.
bool PassesCommonRules(const std::wstring& text) {
  return !text.empty() && text.find(L'\\') == std::wstring::npos && text.back() != L'/';
}

} // namespace

ResourceLocator::ResourceLocator(const wchar_t* text) {
  Init(text ? std::wstring(text) : std::wstring());
}

ResourceLocator::ResourceLocator(const std::wstring& text) {
  Init(text);
}

void ResourceLocator::Init(const std::wstring& text) {
  bool absolute = false;
  bool valid = PassesCommonRules(text);
  if (valid) {
    absolute = IsAbsoluteText(text);
    valid = absolute || IsValidRelative(text);
  }
  if (!valid)
    ExceptionStream() << L"Specified resource locator string has bad format \"" << text << L"\"."
                      << ExceptionEnd;
  m_text = text;
  m_absolute = absolute;
  // A lower-case copy beside the text as given; package name and file path are cut from m_text and
  // keep their case.
  m_canonical = CharConv::ToLower(text);
}

bool ResourceLocator::IsValidLocatorString(const std::wstring& text) {
  return PassesCommonRules(text) && (IsAbsoluteText(text) || IsValidRelative(text));
}

bool ResourceLocator::IsValidLocatorName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.front() != L' ' && name.back() != L' ';
}

// For "ui/icons/ok.png" this is "ui" and GetFilePath gives "icons/ok.png"; an absolute locator has
// no package and gives its whole text as the file path.
std::wstring ResourceLocator::GetPackageName() const {
  if (m_absolute)
    return std::wstring();
  return m_text.substr(0, m_text.find(L'/'));
}

std::wstring ResourceLocator::GetFilePath() const {
  if (m_absolute)
    return m_text;
  const std::size_t slash = m_text.find(L'/');
  return slash == std::wstring::npos ? std::wstring() : m_text.substr(slash + 1);
}

bool ResourceLocator::IsPlatformSpecific() const {
  return !m_absolute && PlatformWildcard::IsWildcard(m_text);
}

ResourceLocator ResourceLocator::PlatformSpecific(e_Platform platform) const {
  return ResourceLocator(PlatformWildcard::Replace(m_text, platform));
}

ResourceLocator ResourceLocator::PlatformIndepenent() const {
  return ResourceLocator(PlatformWildcard::Remove(m_text));
}

bool ResourceLocator::IsLocalized() const {
  return !m_absolute && impl::HasLanguageWildcard(m_text);
}

ResourceLocator ResourceLocator::Localize(const std::wstring& languageId) const {
  if (!impl::HasLanguageWildcard(m_text))
    return *this;
  return ResourceLocator(impl::ReplaceLanguageWildcard(m_text, languageId));
}

} // namespace tsr
