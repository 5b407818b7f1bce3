/*
 * Optional callbacks for a particle emitter's start and restart.
 */
#pragma once

namespace tsr {

class ParticleEmitter;

class ParticleEmitterEventSink {
public:
  virtual void OnParticleEmitterStarted(ParticleEmitter& /*emitter*/) {}
  virtual void OnParticleEmitterRestarted(ParticleEmitter& /*emitter*/) {}

protected:
  // Protected, so outside code cannot delete a sink through this interface.
  ~ParticleEmitterEventSink() = default;
};

} // namespace tsr
