#pragma once

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Particles/ParticleEffectsFile.h>

#include <map>

namespace tsr {

class Renderer;

// The key of the renderer's data entry holding its effects cache.
extern const wchar_t* const c_KilnParticleEffectCacheId;

namespace impl {

// Effects files loaded once per renderer and shared by its emitters. A file
// stays while someone besides the cache holds it; the others are dropped at
// the next lookup.
class ParticleEffectCache : public RefCounter, public ResourceLoaderEventSink {
public:
  // The renderer's cache, made on first use; the caller owns one reference.
  static ParticleEffectCache* GetInstance(Renderer& renderer);
  // Gives back a reference from GetInstance.
  static void ReleaseInstance(Renderer& renderer, ParticleEffectCache* cache);

  ~ParticleEffectCache() override;

  // Throws when the file cannot be found or read.
  void GetEffectsFile(const ResourceLocator& locator, RefCounterPtr<ParticleEffectsFile>& file);
  void GarbageCollect();
  void OnResourceLoaderCacheCleared(ResourceLoader& loader) override;

  std::size_t GetFileCount() const { return m_files.size(); }

private:
  explicit ParticleEffectCache(Renderer& renderer);

  RefCounterPtr<Renderer> m_renderer;
  std::map<ResourceLocator, RefCounterPtr<ParticleEffectsFile>> m_files;
};

} // namespace impl
} // namespace tsr
