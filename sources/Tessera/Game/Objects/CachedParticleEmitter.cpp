/*
 * Holds a particle effects file for an emitter, obtained from the cache that is shared per
 * renderer.
 */
#include <Tessera/Game/Objects/CachedParticleEmitter.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/Objects/ParticleEffectCache.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Graphics/Renderer.h>

namespace tsr {

CachedParticleEmitter::CachedParticleEmitter(GameContext& context, SettingsNode& node)
    : m_renderer(&context.GetRenderer()),
      m_cache(impl::ParticleEffectCache::GetInstance(context.GetRenderer())) {
  try {
    // An optional effect is skipped on slow machines. The file stays null, but the cache reference
    // is kept for the destructor to release.
    if (GameContext::IsLowPerformanceStatic() && node.Get<bool>(c_Xml_ParticleOptional, false))
      return;
    const std::wstring source = node.GetString(c_Xml_ParticleSource, L"");
    if (source.empty())
      node.ThrowInvalidChildException(c_Xml_ParticleSource);
    m_cache->GetEffectsFile(ResourceLocator(source), m_file);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the reference taken in the
    // initializer list is given back here.
    impl::ParticleEffectCache::ReleaseInstance(*m_renderer, m_cache);
    throw;
  }
}

CachedParticleEmitter::~CachedParticleEmitter() {
  m_file = nullptr;
  impl::ParticleEffectCache::ReleaseInstance(*m_renderer, m_cache);
}

} // namespace tsr
