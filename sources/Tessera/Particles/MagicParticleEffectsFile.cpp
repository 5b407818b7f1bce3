/*
 * Presents a MagicManager as a particle effects file. The manager loads the stream during
 * construction, so a file that cannot be loaded throws there. CreateEmitter builds a
 * MagicParticleEmitter, which calls back into CreateMagicEmitter for its copy and returns it
 * through DestroyMagicEmitter.
 */
#include <Tessera/Particles/MagicParticleEffectsFile.h>

#include <Tessera/Particles/Magic/MagicManager.h>
#include <Tessera/Particles/MagicParticleEmitter.h>

namespace tsr {

MagicParticleEffectsFile::MagicParticleEffectsFile(Renderer& renderer, InputStream& stream)
    : m_renderer(&renderer), m_manager(new impl::MagicManager(renderer, stream)) {}

MagicParticleEffectsFile::~MagicParticleEffectsFile() = default;

unsigned long MagicParticleEffectsFile::GetEmitterCount() const {
  // Counts the emitters loaded from the file; copies handed out do not raise it.
  return m_manager->GetEmitterCount();
}

std::string MagicParticleEffectsFile::GetEmitterName(unsigned long index) const {
  return m_manager->GetEmitterName(index);
}

void MagicParticleEffectsFile::CreateEmitter(const std::string& name, RefCounterPtr<ParticleEmitter>& out) {
  out = new MagicParticleEmitter(*this, name);
}

MP_Emitter* MagicParticleEffectsFile::CreateMagicEmitter(const char* name) {
  return m_manager->CreateEmitter(name);
}

void MagicParticleEffectsFile::DestroyMagicEmitter(MP_Emitter* emitter) {
  m_manager->DestroyEmitter(emitter);
}

} // namespace tsr
