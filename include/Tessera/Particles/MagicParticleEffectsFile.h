#pragma once

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Particles/ParticleEffectsFile.h>

#include <memory>

class MP_Emitter;

namespace tsr {

class InputStream;

namespace impl {
class MagicManager;
}

// A ".ptc" effects file: every emitter of every folder loaded as a template
// with its atlas; emitters play copies of them.
class MagicParticleEffectsFile : public ParticleEffectsFile {
public:
  MagicParticleEffectsFile(Renderer& renderer, InputStream& stream);
  ~MagicParticleEffectsFile() override;

  Renderer& GetRenderer() const override { return *m_renderer; }
  unsigned long GetEmitterCount() const override;
  std::string GetEmitterName(unsigned long index) const override;
  void CreateEmitter(const std::string& name, RefCounterPtr<ParticleEmitter>& out) override;

  MP_Emitter* CreateMagicEmitter(const char* name);
  void DestroyMagicEmitter(MP_Emitter* emitter);
  impl::MagicManager& GetManager() const { return *m_manager; }

private:
  RefCounterPtr<Renderer> m_renderer;
  std::unique_ptr<impl::MagicManager> m_manager;
};

} // namespace tsr
