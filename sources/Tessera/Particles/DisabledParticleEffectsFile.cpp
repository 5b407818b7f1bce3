/*
 * Answers any emitter name with a new DisabledParticleEmitter tied to this effects file; the name
 * is not looked up.
 */
#include <Tessera/Particles/DisabledParticleEffectsFile.h>
#include <Tessera/Particles/DisabledParticleEmitter.h>

namespace tsr {

void DisabledParticleEffectsFile::CreateEmitter(const std::string& name,
                                                RefCounterPtr<ParticleEmitter>& out) {
  out = new DisabledParticleEmitter(*this, name);
}

} // namespace tsr
