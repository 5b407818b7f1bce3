#pragma once

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>

namespace tsr {

class Image;
class Sprite;

// The game context's texture-sharing table: requests with the same key get
// the same texture; a texture that only the cache still holds goes at the
// next request. It also remembers the pixel size of every image it loaded.
class GraphicCache final : public LocaleEventSink {
public:
  struct TextureId {
    TextureId(int traits, const ResourceLocator& locator, unsigned int frames);
    TextureId(int traits, const ResourceLocator& locator, const RectT<int>& rect);
    // Compression (bit 0) is no part of the order; keep-rect and mask are.
    bool operator<(const TextureId& other) const;

    int traits;
    ResourceLocator locator;
    unsigned int frames;
    RectT<int> rect;
  };

  explicit GraphicCache(Renderer& renderer);
  ~GraphicCache();
  GraphicCache(const GraphicCache&) = delete;
  GraphicCache& operator=(const GraphicCache&) = delete;

  Renderer& GetRenderer() const { return *m_renderer; }

  // Null when no image could be had. image supplies an image already loaded
  // or receives the one loaded.
  RefCounterPtr<Texture> CreateTextureEx(int traits, const ResourceLocator& locator,
                                         RefCounterPtr<Image>* image, unsigned int frames, bool placeholder);
  RefCounterPtr<Texture> CreateTextureEx(int traits, const ResourceLocator& locator,
                                         RefCounterPtr<Image>* image, const RectT<int>& rect,
                                         bool placeholder);
  void CreateTexture(int traits, const ResourceLocator& locator, unsigned int frames,
                     RefCounterPtr<Texture>& texture);
  void CreateTexture(int traits, const ResourceLocator& locator, const RectT<int>& rect,
                     RefCounterPtr<Texture>& texture);
  RefCounterPtr<Image> LoadImage(const ResourceLocator& locator, RefCounterPtr<Image>* image,
                                 bool placeholder);

  bool GetCachedTexture(int traits, const ResourceLocator& locator, unsigned int frames,
                        RefCounterPtr<Texture>& texture) const;
  bool GetCachedTexture(int traits, const ResourceLocator& locator, const RectT<int>& rect,
                        RefCounterPtr<Texture>& texture) const;
  void CacheTexture(int traits, const ResourceLocator& locator, unsigned int frames, Texture& texture);
  void CacheTexture(int traits, const ResourceLocator& locator, const RectT<int>& rect, Texture& texture);
  bool GetCachedImageSize(const ResourceLocator& locator, PointT<int>& size) const;
  void CacheImageSize(const ResourceLocator& locator, const PointT<int>& size);

  void GarbageCollect(Texture* keep = nullptr);
  void ClearCache();
  size_t GetTextureCount() const { return m_textures.size(); }

  // Localized textures go on every language change, temporary or not.
  void OnLanguageChange(Locale& locale, bool temporary) override;

private:
  template <class Area>
  RefCounterPtr<Texture> CreateTextureImpl(const TextureId& id, RefCounterPtr<Image>* image, const Area& area,
                                           bool placeholder);
  bool GetCached(const TextureId& id, RefCounterPtr<Texture>& texture) const;

  RefCounterPtr<Renderer> m_renderer;
  std::map<TextureId, RefCounterPtr<Texture>> m_textures;
  std::map<ResourceLocator, PointT<int>> m_sizes;
};

// A new sprite over the cache's texture of that key.
void CreateSprite(GraphicCache& cache, int traits, const ResourceLocator& locator, unsigned int frames,
                  RefCounterPtr<Sprite>& sprite);
void CreateSprite(GraphicCache& cache, int traits, const ResourceLocator& locator, const RectT<int>& rect,
                  RefCounterPtr<Sprite>& sprite);

} // namespace tsr
