#pragma once

#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Particles/ParticleEffectsFile.h>

namespace tsr {

// Stands in for an optional effect in low-performance mode: one emitter that
// draws nothing.
class DisabledParticleEffectsFile : public ParticleEffectsFile {
public:
  explicit DisabledParticleEffectsFile(Renderer& renderer) : m_renderer(&renderer) {}

  Renderer& GetRenderer() const override { return *m_renderer; }
  unsigned long GetEmitterCount() const override { return 1; }
  std::string GetEmitterName(unsigned long) const override { return "DisabledEmitter"; }
  void CreateEmitter(const std::string& name, RefCounterPtr<ParticleEmitter>& out) override;

private:
  RefCounterPtr<Renderer> m_renderer;
};

} // namespace tsr
