/*
 * Loads numbered atlas pages: the index is added to the base path, the image is read from there,
 * and the renderer's graphic factory makes a texture of it.
 */
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Graphics/AtlasLoaderDefaultImpl.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>

#include <cwchar>

namespace tsr {

std::wstring AtlasLoader::MakeAtlasTexturePath(const std::wstring& basePath, int index) const {
  wchar_t digits[32];
  // Pads to at least three digits, so 7 becomes 007 while 1234 stays as it is.
  std::swprintf(digits, 32, L"%03d", index);
  return basePath + digits;
}

AtlasLoaderDefaultImpl::AtlasLoaderDefaultImpl(Renderer& renderer, const std::wstring& basePath)
    : m_renderer(&renderer), m_basePath(basePath) {}

AtlasLoaderDefaultImpl::~AtlasLoaderDefaultImpl() = default;

void AtlasLoaderDefaultImpl::LoadAtlas(int index, int traits, RefCounterPtr<Texture>& texture) const {
  RefCounterPtr<Image> image;
  ResourceLoader::Instance().Image().LoadImage(ResourceLocator(MakeAtlasTexturePath(m_basePath, index)),
                                               image);
  // The keep-rect trait is added to whatever the caller asks for. The image is needed only up to
  // here.
  m_renderer->GetGraphicFactory().CreateTexture(traits | e_TextureTrait_KeepRect, *image, 1u, texture);
}

} // namespace tsr
