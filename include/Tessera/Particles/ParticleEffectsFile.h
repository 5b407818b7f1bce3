#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class ParticleEmitter;
class Renderer;

// An opened particle-effects file: names its emitters and creates them.
class ParticleEffectsFile : public RefCounter {
public:
  ~ParticleEffectsFile() override = default;

  virtual Renderer& GetRenderer() const = 0;
  virtual unsigned long GetEmitterCount() const = 0;
  // "" when there is no emitter at the index.
  virtual std::string GetEmitterName(unsigned long index) const = 0;
  virtual void CreateEmitter(const std::string& name, RefCounterPtr<ParticleEmitter>& out) = 0;
};

} // namespace tsr
