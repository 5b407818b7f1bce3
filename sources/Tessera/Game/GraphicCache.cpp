/*
 * Shares textures between users by keeping them in a table keyed by traits, image locator and
 * either a frame count or a rectangle. The creating calls meet in CreateTextureImpl, which loads
 * the image and makes the texture on a miss, stores it, and then sweeps out entries that nobody
 * outside the table holds. Image sizes go into a second table that the sweep does not touch, so a
 * size can be known after its texture is gone. The cache listens to the locale for its whole life
 * and drops localized textures when the language changes.
 */
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Graphics/GraphicFactory.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Imaging/Image.h>

namespace tsr {

// A frame key carries an empty rectangle and a rectangle key carries zero frames, so a key with a
// non-zero frame count cannot match a rectangle key.
GraphicCache::TextureId::TextureId(int traits_, const ResourceLocator& locator_, unsigned int frames_)
    : traits(traits_), locator(locator_), frames(frames_), rect(0, 0, 0, 0) {}

GraphicCache::TextureId::TextureId(int traits_, const ResourceLocator& locator_, const RectT<int>& rect_)
    : traits(traits_), locator(locator_), frames(0), rect(rect_) {}

// The order must stay strict and cover each field that tells two textures apart. Compression bits
// are masked out on both sides, so two requests that differ just in those bits share one entry,
// and the texture keeps the compression of whichever request created it.
bool GraphicCache::TextureId::operator<(const TextureId& other) const {
  const int mine = traits & ~e_TextureTrait_Compression;
  const int theirs = other.traits & ~e_TextureTrait_Compression;
  if (mine != theirs)
    return mine < theirs;
  if (const int c = locator.Compare(other.locator))
    return c < 0;
  if (frames != other.frames)
    return frames < other.frames;
  return Compare(rect, other.rect) < 0;
}

GraphicCache::GraphicCache(Renderer& renderer) : m_renderer(&renderer) {
  Locale::Instance().GetEventSource(true).AddSink(*this);
}

GraphicCache::~GraphicCache() {
  Locale::Instance().GetEventSource(true).RemoveSink(*this);
  ClearCache();
}

namespace {

void MakeTexture(Renderer& renderer, int traits, Image& image, unsigned int frames,
                 RefCounterPtr<Texture>& texture) {
  renderer.GetGraphicFactory().CreateTexture(traits, image, frames, texture);
}

void MakeTexture(Renderer& renderer, int traits, Image& image, const RectT<int>& rect,
                 RefCounterPtr<Texture>& texture) {
  renderer.GetGraphicFactory().CreateTexture(traits, image, rect, texture);
}

} // namespace

template <class Area>
RefCounterPtr<Texture> GraphicCache::CreateTextureImpl(const TextureId& id, RefCounterPtr<Image>* image,
                                                       const Area& area, bool placeholder) {
  // Indexing adds an empty slot when the key is new. If loading then fails, the slot stays empty,
  // which lookups treat as a miss and a later sweep removes, so the next request tries to load
  // again.
  RefCounterPtr<Texture>& entry = m_textures[id];
  if (!entry) {
    // The image is loaded on a miss alone. On a hit the caller's image pointer is left as it was.
    const RefCounterPtr<Image> loaded = LoadImage(id.locator, image, placeholder);
    if (!loaded)
      return nullptr;
    RefCounterPtr<Texture> created;
    MakeTexture(*m_renderer, id.traits, *loaded, area, created);
    // The table may not have moved, but a factory that throws leaves the entry empty.
    m_textures[id] = created;
  }
  // This reference must be taken before the sweep. A new texture would otherwise be held by the
  // table alone, with a count of 1, and be erased at once.
  const RefCounterPtr<Texture> result = m_textures[id];
  GarbageCollect(result.Get());
  return result;
}

RefCounterPtr<Texture> GraphicCache::CreateTextureEx(int traits, const ResourceLocator& locator,
                                                     RefCounterPtr<Image>* image, unsigned int frames,
                                                     bool placeholder) {
  return CreateTextureImpl(TextureId(traits, locator, frames), image, frames, placeholder);
}

RefCounterPtr<Texture> GraphicCache::CreateTextureEx(int traits, const ResourceLocator& locator,
                                                     RefCounterPtr<Image>* image, const RectT<int>& rect,
                                                     bool placeholder) {
  return CreateTextureImpl(TextureId(traits, locator, rect), image, rect, placeholder);
}

void GraphicCache::CreateTexture(int traits, const ResourceLocator& locator, unsigned int frames,
                                 RefCounterPtr<Texture>& texture) {
  texture = CreateTextureEx(traits, locator, nullptr, frames, true);
}

void GraphicCache::CreateTexture(int traits, const ResourceLocator& locator, const RectT<int>& rect,
                                 RefCounterPtr<Texture>& texture) {
  texture = CreateTextureEx(traits, locator, nullptr, rect, true);
}

// The target is the caller's pointer when one is given, so an image loaded here is handed back and
// can serve the next call. An image already present is returned without loading and without
// recording its size. The result is null if the loader yields nothing.
RefCounterPtr<Image> GraphicCache::LoadImage(const ResourceLocator& locator, RefCounterPtr<Image>* image,
                                             bool placeholder) {
  RefCounterPtr<Image> local;
  RefCounterPtr<Image>& target = image ? *image : local;
  if (target)
    return target;
  if (placeholder)
    ResourceLoader::Instance().Image().LoadImage(locator, target);
  else
    ResourceLoader::Instance().Image().LoadImageEx(locator, target);
  if (target)
    m_sizes[locator] = PointT<int>(target->GetWidth(), target->GetHeight());
  return target;
}

// The output is overwritten in either case and becomes null on a miss. An empty slot left by a
// failed load counts as a miss.
bool GraphicCache::GetCached(const TextureId& id, RefCounterPtr<Texture>& texture) const {
  const auto found = m_textures.find(id);
  texture = found == m_textures.end() ? nullptr : found->second;
  return !texture.IsNull();
}

bool GraphicCache::GetCachedTexture(int traits, const ResourceLocator& locator, unsigned int frames,
                                    RefCounterPtr<Texture>& texture) const {
  return GetCached(TextureId(traits, locator, frames), texture);
}

bool GraphicCache::GetCachedTexture(int traits, const ResourceLocator& locator, const RectT<int>& rect,
                                    RefCounterPtr<Texture>& texture) const {
  return GetCached(TextureId(traits, locator, rect), texture);
}

// The table's reference alone does not keep the texture. Unless someone else holds it, the sweep
// at the end of the next successful create call removes it.
void GraphicCache::CacheTexture(int traits, const ResourceLocator& locator, unsigned int frames,
                                Texture& texture) {
  m_textures[TextureId(traits, locator, frames)] = &texture;
}

void GraphicCache::CacheTexture(int traits, const ResourceLocator& locator, const RectT<int>& rect,
                                Texture& texture) {
  m_textures[TextureId(traits, locator, rect)] = &texture;
}

bool GraphicCache::GetCachedImageSize(const ResourceLocator& locator, PointT<int>& size) const {
  const auto found = m_sizes.find(locator);
  if (found == m_sizes.end())
    return false;
  size = found->second;
  return true;
}

void GraphicCache::CacheImageSize(const ResourceLocator& locator, const PointT<int>& size) {
  m_sizes[locator] = size;
}

void GraphicCache::GarbageCollect(Texture* keep) {
  // Raises the count of the texture to keep for the length of the sweep, so it cannot drop to 1
  // here. Null keeps nothing extra.
  const RefCounterPtr<Texture> kept = keep;
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    // The successor is taken first because erasing invalidates the current iterator.
    const auto next = std::next(it);
    // Only the table holds it: one reference.
    if (!it->second || it->second->GetRefCount() == 1)
      m_textures.erase(it);
    it = next;
  }
}

void GraphicCache::ClearCache() {
  m_textures.clear();
  m_sizes.clear();
}

// Dropping the localized entries makes the next request load the image again. Sprites that hold an
// old texture keep it until they let go.
void GraphicCache::OnLanguageChange(Locale& /*locale*/, bool /*temporary*/) {
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    const auto next = std::next(it);
    if (it->first.locator.IsLocalized())
      m_textures.erase(it);
    it = next;
  }
}

// A texture that cannot be created gives a null sprite, so callers have to test the result.
void CreateSprite(GraphicCache& cache, int traits, const ResourceLocator& locator, unsigned int frames,
                  RefCounterPtr<Sprite>& sprite) {
  RefCounterPtr<Texture> texture;
  cache.CreateTexture(traits, locator, frames, texture);
  sprite = texture ? new Sprite(cache.GetRenderer(), *texture) : nullptr;
}

void CreateSprite(GraphicCache& cache, int traits, const ResourceLocator& locator, const RectT<int>& rect,
                  RefCounterPtr<Sprite>& sprite) {
  RefCounterPtr<Texture> texture;
  cache.CreateTexture(traits, locator, rect, texture);
  sprite = texture ? new Sprite(cache.GetRenderer(), *texture) : nullptr;
}

} // namespace tsr
