/*
 * Finds bitmap font files and shares each loaded font among its users. GetFont turns a name into a
 * path and returns the cached font for it, or loads one; ReleaseFont merely lowers the use count.
 * Unused fonts stay loaded until another font has to be loaded, when ClearZeroRef deletes them.
 * The manager owns the fonts, and its destructor deletes those that remain, whatever their counts.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/BitmapFontImplManager.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>

#include <algorithm>

namespace tsr {
namespace impl {

namespace {

const wchar_t* const c_Xml_FontSubstitutionNode = L"framework/FontSubstitution";

} // namespace

BitmapFontImplManager::BitmapFontImplManager(Renderer& renderer) : m_renderer(&renderer) {}

BitmapFontImplManager::~BitmapFontImplManager() {
  for (CachedFont& cached : m_fonts)
    delete cached.font;
}

std::wstring BitmapFontImplManager::GetFontSubstitutionFolder() const {
  const std::wstring& language = ResourceLoader::Instance().GetLanguageId();
  if (language.empty())
    return std::wstring();
  // A language without an entry gives an empty string, which MakeFontPathImpl takes as no
  // substitution.
  return EasySettings(XmlPath(c_Xml_FontSubstitutionNode))->GetString(XmlPath(language), L"");
}

bool BitmapFontImplManager::MakeFontPathImpl(const std::wstring& folder, const std::wstring& fileName,
                                             std::wstring& path) const {
  const DataResourceLoader& data = ResourceLoader::Instance().Data();
  const std::wstring substitution = GetFontSubstitutionFolder();
  // The language's subfolder goes first: with substitution x, file f is sought as folder/x/f and
  // then as folder/f. path is set only on success.
  if (!substitution.empty()) {
    const std::wstring candidate = folder + L"/" + substitution + L"/" + fileName;
    if (data.IsExisting(ResourceLocator(candidate))) {
      path = candidate;
      return true;
    }
  }
  const std::wstring candidate = folder + L"/" + fileName;
  if (data.IsExisting(ResourceLocator(candidate))) {
    path = candidate;
    return true;
  }
  return false;
}

std::wstring BitmapFontImplManager::MakeFontPath(const std::wstring& name) const {
  std::wstring folder, fileName, path;
  FilePath::SplitPath(name, &folder, &fileName);
  // A bare name is sought in the project's fonts and then in the framework's, so even an
  // unsubstituted project font wins over a substituted framework one. A name with a folder is
  // sought in that folder only.
  if (folder.empty()) {
    if (MakeFontPathImpl(L"gfx/project/fonts", fileName, path) ||
        MakeFontPathImpl(L"gfx/framework/fonts", fileName, path))
      return path;
  } else if (MakeFontPathImpl(folder, fileName, path)) {
    return path;
  }
  throw Exception(L"Bitmap font does not exist: " + name + L".");
}

// The returned record is good only until m_fonts next changes, as adding or erasing can move the
// records.
BitmapFontImplManager::CachedFont* BitmapFontImplManager::FindFontRecord(const std::wstring& key) {
  for (CachedFont& cached : m_fonts)
    if (cached.key == key)
      return &cached;
  return nullptr;
}

BitmapFontImplManager::CachedFont* BitmapFontImplManager::FindFontRecord(BitmapFontImpl* font) {
  for (CachedFont& cached : m_fonts)
    if (cached.font == font)
      return &cached;
  return nullptr;
}

BitmapFontImpl& BitmapFontImplManager::GetFont(const std::wstring& name) {
  const std::wstring path = MakeFontPath(name);
  // Paths that differ only in case share one font, while loading uses the path as it was found.
  const std::wstring key = CharConv::ToLower(path);
  if (CachedFont* cached = FindFontRecord(key)) {
    ++cached->useCount;
    return *cached->font;
  }
  // Runs only when a font must be loaded, so a released font that is asked for again before that
  // is reused.
  ClearZeroRef();
  BitmapFontImpl* font = new BitmapFontImpl(*m_renderer, path);
  // The record is added after loading, so a constructor that throws leaves no entry behind.
  m_fonts.push_back(CachedFont{key, 1, font});
  return *font;
}

void BitmapFontImplManager::ReleaseFont(BitmapFontImpl* font) {
  // A font that is not in the cache is ignored. At zero uses the font stays loaded for now.
  if (CachedFont* cached = FindFontRecord(font))
    --cached->useCount;
}

void BitmapFontImplManager::ClearZeroRef() {
  for (CachedFont& cached : m_fonts)
    if (cached.useCount <= 0) {
      delete cached.font;
      // Null marks the record for the erase below, which removes all marked ones in one pass.
      cached.font = nullptr;
    }
  m_fonts.erase(std::remove_if(m_fonts.begin(), m_fonts.end(), [](const CachedFont& c) { return !c.font; }),
                m_fonts.end());
}

} // namespace impl
} // namespace tsr
