/*
 * Reads the table of packed images once, in the constructor, and answers lookups by source path
 * from it. If the XML can't be loaded, the table stays empty and lookups simply fail.
 */
#include <Tessera/Game/Objects/TAtlasLoader.h>

#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>

namespace tsr::impl {

namespace {

const wchar_t* const c_PackedFolder = L"gfx_packed";

} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(TAtlasLoader)

TAtlasLoader::TAtlasLoader() {
  RefCounterPtr<XmlNode> root;
  if (!ResourceLoader::Instance().Xml().GetXmlNodeEx(
          ResourceLocator(std::wstring(c_PackedFolder) + L"/quads"), XmlPath(L"quads"), root))
    return;
  for (RefCounterPtr<XmlNode> child = root->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() != L"Image")
      continue;
    const std::wstring source = child->GetString(L"Source", L"");
    const std::wstring atlas = child->GetString(L"Atlas", L"");
    const std::wstring rects = child->GetString(L"PackedRects", L"");
    // An entry needs all three attributes to be usable. When a Source is repeated, the last one
    // wins.
    if (source.empty() || atlas.empty() || rects.empty())
      continue;
    m_images[source] = std::make_pair(atlas, rects);
  }
}

TAtlasLoader::~TAtlasLoader() = default;

bool TAtlasLoader::GetPackedData(const std::wstring& source, std::wstring* atlasPath,
                                 std::wstring* rects) const {
  const ResourceLocator locator(source);
  // The platform's own name is tried first, so it takes precedence over the platform-independent
  // entry.
  auto found = m_images.find(locator.PlatformSpecific(PlatformId()).GetString());
  if (found == m_images.end())
    found = m_images.find(locator.PlatformIndepenent().GetString());
  if (found == m_images.end())
    return false;
  // Either output may be null, and on a miss neither is written.
  if (atlasPath)
    *atlasPath = std::wstring(c_PackedFolder) + L"/" + found->second.first;
  if (rects)
    *rects = found->second.second;
  return true;
}

} // namespace tsr::impl
