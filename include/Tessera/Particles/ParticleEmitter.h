#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Particles/ParticleEffectsFile.h>
#include <Tessera/Particles/ParticleEmitterEventSink.h>

#include <string>

namespace tsr {

class SettingsNode;

// One running emitter of an effects file, drawn as a graphic. The timing
// (start delay, restart period, restart after the effect has died) is the
// same for every engine; an engine supplies the simulation and the drawing.
class ParticleEmitter : public Graphic, public EventSourceT<ParticleEmitterEventSink> {
public:
  // Restart delays below this never restart on death.
  static constexpr double c_NoRestartDelay = -0.00001;

  ParticleEmitter(ParticleEffectsFile& file, const std::string& name);
  ~ParticleEmitter() override = default;

  RectT<float> GetPlacementRect(bool censored) const override;

  virtual void SetSpecialParameters(const SettingsNode& node) = 0;
  virtual void SetScaling(float scaling) = 0;
  virtual float GetScaling() const = 0;
  virtual void SetEmitting(bool emitting) = 0;
  virtual bool IsEmitting() const = 0;
  virtual bool IsAlive() const = 0;

  void SetStartDelay(float delay);
  float GetStartDelay() const { return m_startDelay; }
  void SetRestartPeriod(float period) { m_restartPeriod = period; }
  float GetRestartPeriod() const { return m_restartPeriod; }
  void SetRestartDelay(float delay) { m_restartDelay = delay; }
  float GetRestartDelay() const { return m_restartDelay; }
  std::string GetEmitterName() const { return m_name; }
  ParticleEffectsFile& GetEffectsFile() const { return *m_file; }

  // Starts over and waits out the start delay again.
  void Reset();
  // False while the start delay runs, true once started.
  bool Animate(float dt);
  // Whether the start delay has run out and the emitter has run.
  bool IsStarted() const { return m_started; }
  // Draws once started; takes a z position in every case.
  void Render();
  // Simulates the given seconds at once, in steps of at most 0.2 s.
  void Rewind(float time);

protected:
  virtual void ResetImpl() = 0;
  virtual void AnimateImpl(float time, float dt) = 0;
  virtual void RenderImpl() = 0;

private:
  void Restart();

  RefCounterPtr<ParticleEffectsFile> m_file;
  std::string m_name;
  float m_startDelay = 0;
  float m_restartPeriod = 0;
  float m_restartDelay = -1;
  bool m_started = false;
  float m_elapsed = 0;
  float m_deadTime = 0;
  float m_remainingStartDelay = 0;
};

} // namespace tsr
