#pragma once

#include <Tessera/Data/PlatformWildcard.h>

#include <string>

namespace tsr {

// Names a resource: "package/path/inside.ext". Compares case-insensitively.
// A text beginning with "/" that names an existing file is an absolute
// locator; every other text must be relative: at least one "/", and no empty,
// ".", ".." or space-padded element, so that a locator built from data never
// leaves the data folder. Dots inside a name ("Level 1...png") are allowed.
class ResourceLocator {
public:
  // A placeholder to assign to; not validated.
  ResourceLocator() = default;
  ResourceLocator(const wchar_t* text);      // NOLINT: implicit by design
  ResourceLocator(const std::wstring& text); // NOLINT: implicit by design

  const std::wstring& GetString() const { return m_text; }
  const std::wstring& GetCanonicalString() const { return m_canonical; }
  bool IsAbsolutePath() const { return m_absolute; }

  // The first element; "" for an absolute locator.
  std::wstring GetPackageName() const;
  // The text after the first "/"; the whole text for an absolute locator.
  std::wstring GetFilePath() const;

  int Compare(const ResourceLocator& other) const { return m_canonical.compare(other.m_canonical); }
  bool operator==(const ResourceLocator& other) const { return m_canonical == other.m_canonical; }
  bool operator!=(const ResourceLocator& other) const { return m_canonical != other.m_canonical; }
  bool operator<(const ResourceLocator& other) const { return m_canonical < other.m_canonical; }

  bool IsPlatformSpecific() const;
  ResourceLocator PlatformSpecific(e_Platform platform) const;
  ResourceLocator PlatformIndepenent() const;

  bool IsLocalized() const;
  // Every "{lng}" replaced by the id; an empty id stands for the current language.
  ResourceLocator Localize(const std::wstring& languageId) const;

  static bool IsValidLocatorString(const std::wstring& text);
  static bool IsValidLocatorName(const std::wstring& name);

private:
  void Init(const std::wstring& text);

  std::wstring m_text;
  std::wstring m_canonical;
  bool m_absolute = false;
};

} // namespace tsr
