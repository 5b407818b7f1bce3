#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Particles/ParticleEffectsFile.h>

namespace tsr {

class GameContext;
class Renderer;
class SettingsNode;

namespace impl {
class ParticleEffectCache;
}

// Keeps the effects file of an emitter's settings loaded ahead of use.
class CachedParticleEmitter : public RefCounter {
public:
  CachedParticleEmitter(GameContext& context, SettingsNode& node);
  ~CachedParticleEmitter() override;
  CachedParticleEmitter(const CachedParticleEmitter&) = delete;
  CachedParticleEmitter& operator=(const CachedParticleEmitter&) = delete;

  // Null for an optional effect in low-performance mode.
  ParticleEffectsFile* GetEffectsFile() const { return m_file.Get(); }

private:
  RefCounterPtr<Renderer> m_renderer;
  impl::ParticleEffectCache* m_cache;
  RefCounterPtr<ParticleEffectsFile> m_file;
};

} // namespace tsr
