/*
 * Shares loaded particle effect files among the emitters of one renderer. The cache itself is
 * counted and hangs on the renderer under a fixed id, so each GetInstance needs a matching
 * ReleaseInstance. Files that nobody outside the cache holds are swept out after each successful
 * request.
 */
#include <Tessera/Game/Objects/ParticleEffectCache.h>

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Particles/ParticleFactory.h>

namespace tsr {

const wchar_t* const c_KilnParticleEffectCacheId = L"KilnParticleEffectCache";

namespace impl {

ParticleEffectCache* ParticleEffectCache::GetInstance(Renderer& renderer) {
  auto* cache = static_cast<ParticleEffectCache*>(renderer.GetData(c_KilnParticleEffectCacheId));
  if (!cache) {
    cache = new ParticleEffectCache(renderer);
    renderer.SetData(c_KilnParticleEffectCacheId, cache);
  }
  cache->AddRef();
  return cache;
}

void ParticleEffectCache::ReleaseInstance(Renderer& renderer, ParticleEffectCache* cache) {
  // After the last release the cache may no longer be touched, so the slot is emptied through the
  // renderer.
  if (cache && cache->Release() == 0)
    renderer.SetData(c_KilnParticleEffectCacheId, nullptr);
}

ParticleEffectCache::ParticleEffectCache(Renderer& renderer) : m_renderer(&renderer) {
  ResourceLoader::Instance().AddSink(*this);
}

ParticleEffectCache::~ParticleEffectCache() {
  ResourceLoader::Instance().RemoveSink(*this);
  if (m_renderer->GetData(c_KilnParticleEffectCacheId) == this)
    m_renderer->SetData(c_KilnParticleEffectCacheId, nullptr);
}

void ParticleEffectCache::GetEffectsFile(const ResourceLocator& locator,
                                         RefCounterPtr<ParticleEffectsFile>& file) {
  RefCounterPtr<ParticleEffectsFile>& entry = m_files[locator];
  if (entry.IsNull()) {
    try {
      RefCounterPtr<InputStream> stream;
      if (!ResourceLoader::Instance().Data().OpenDataStream(locator, stream))
        Exception::ThrowResourceNotFoundException(locator.GetString());
      ParticleFactory::Instance().CreateParticleEffectsFile(*m_renderer, *stream, entry);
    } catch (...) {
      // Indexing has already added an empty slot, which is removed again before the exception goes
      // on to the caller.
      m_files.erase(locator);
      throw;
    }
  }
  // The caller's reference must exist before the sweep, because a file with a count of 1 is held
  // by the table alone and gets erased.
  file = entry;
  GarbageCollect();
}

void ParticleEffectCache::GarbageCollect() {
  for (auto it = m_files.begin(); it != m_files.end();) {
    if (it->second.IsNull() || it->second->GetRefCount() == 1)
      it = m_files.erase(it);
    else
      ++it;
  }
}

void ParticleEffectCache::OnResourceLoaderCacheCleared(ResourceLoader& /*loader*/) {
  // Files still used by emitters live on through their own references, while the next request
  // reads the file anew.
  m_files.clear();
}

} // namespace impl
} // namespace tsr
