/*
 * Runs the timing shared by particle emitters: start delay, elapsed time, restarts and
 * fast-forward. Derived classes do the work through ResetImpl, AnimateImpl and RenderImpl, while
 * Animate decides when the effect starts and restarts and signals both.
 */
#include <Tessera/Particles/ParticleEmitter.h>

#include <Tessera/Graphics/Renderer.h>

#include <algorithm>

namespace tsr {

namespace {
const float c_RewindStep = 0.2f;
} // namespace

ParticleEmitter::ParticleEmitter(ParticleEffectsFile& file, const std::string& name)
    : m_file(&file), m_name(name) {}

RectT<float> ParticleEmitter::GetPlacementRect(bool censored) const {
  return Placement().GetRect(0, 0, censored);
}

void ParticleEmitter::SetStartDelay(float delay) {
  m_startDelay = delay;
  m_remainingStartDelay = delay;
}

void ParticleEmitter::Reset() {
  ResetImpl();
  SetEmitting(true);
  m_deadTime = 0;
  m_elapsed = 0;
  m_started = false;
  m_remainingStartDelay = m_startDelay;
}

bool ParticleEmitter::Animate(float dt) {
  if (!m_started) {
    // With a delay of 0.5 and steps of 0.25 the second call starts the effect, and that whole step
    // is animated.
    m_remainingStartDelay -= dt;
    if (m_remainingStartDelay <= 0) {
      m_started = true;
      Signal(&ParticleEmitterEventSink::OnParticleEmitterStarted, static_cast<ParticleEmitter&>(*this));
    }
  }
  if (!m_started)
    return false;
  AnimateImpl(m_elapsed, dt);
  m_elapsed += dt;
  if (!IsAlive())
    m_deadTime += dt;
  if (!IsEmitting())
    return true;
  const bool periodic = m_restartPeriod != 0 && m_elapsed >= m_restartPeriod;
  const bool afterDeath =
      static_cast<double>(m_restartDelay) >= c_NoRestartDelay && !IsAlive() && m_deadTime >= m_restartDelay;
  if (periodic || afterDeath)
    Restart();
  return true;
}

void ParticleEmitter::Restart() {
  // m_started and the start delay stay untouched, so a restart does not wait again as Reset does.
  ResetImpl();
  m_deadTime = 0;
  m_elapsed = 0;
  Signal(&ParticleEmitterEventSink::OnParticleEmitterRestarted, static_cast<ParticleEmitter&>(*this));
}

void ParticleEmitter::Render() {
  if (m_started)
    RenderImpl();
  UpdateZPosition(m_file->GetRenderer());
}

void ParticleEmitter::Rewind(float time) {
  // Time is spent on the start delay first: rewinding 0.75 with 0.25 of delay left runs steps of
  // 0.2, 0.2 and 0.1. A started event not yet sent is left to the next Animate.
  if (m_remainingStartDelay > 0) {
    const float skipped = std::min(time, m_remainingStartDelay);
    time -= skipped;
    m_remainingStartDelay -= skipped;
  }
  while (time > 0) {
    const float step = std::min(time, c_RewindStep);
    AnimateImpl(m_elapsed, step);
    time -= step;
    m_elapsed += step;
  }
}

} // namespace tsr
