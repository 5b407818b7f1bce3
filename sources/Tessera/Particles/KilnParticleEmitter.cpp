/*
 * Adapts a Kiln emitter to the engine's ParticleEmitter: each AnimateImpl moves and prepares the
 * particles, and RenderImpl draws them. AnimateImpl also records whether particles were ever seen
 * and the time reached, from which IsAlive judges whether the effect is over. With
 * m_exactParticleCount set, the effect stops moving, drawing and living as soon as emission is
 * switched off.
 */
#include <Tessera/Particles/KilnParticleEmitter.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <KilnParticles/KilnParticleEmitter.h>

#include <cmath>

namespace tsr {

const wchar_t* const KilnParticleEmitter::c_Xml_ExactParticleCountEmitter = L"ExactParticleCountEmitter";

// The cast reads m_emitter, so that member has to be initialised before m_engineEmitter.
KilnParticleEmitter::KilnParticleEmitter(KilnParticleEffectsFile& file, const std::string& name)
    : ParticleEmitter(file, name), m_emitter(file.CreateKilnEmitter(name.c_str())),
      m_engineEmitter(dynamic_cast<const KilnParticles::CKilnParticleEmitter*>(m_emitter)) {}

KilnParticleEmitter::~KilnParticleEmitter() {
  delete m_emitter;
}

void KilnParticleEmitter::SetSpecialParameters(const SettingsNode& node) {
  m_exactParticleCount = node.Get<bool>(c_Xml_ExactParticleCountEmitter, false);
}

void KilnParticleEmitter::SetScaling(float scaling) {
  // A refused scale leaves the old one in force; zero must not get through, because AnimateImpl
  // divides by the scale.
  if (!std::isfinite(scaling) || scaling <= 0) {
    LogStream(e_LogRecord_Error) << L"Kiln emitter '" << CharConv::AToW(GetEmitterName()) << L"': scale "
                                 << scaling << L" refused.";
    return;
  }
  m_emitter->SetScale(scaling);
}

float KilnParticleEmitter::GetScaling() const {
  return m_emitter->GetScale();
}

bool KilnParticleEmitter::IsAlive() const {
  if (m_exactParticleCount)
    return IsEmitting();
  if (m_emitter->HasParticles())
    return true;
  // Before its first particles (in its start delay, too) it lives while it
  // emits: switched off, it will show nothing more.
  if (!m_seenParticles)
    return m_emitting;
  // Its particles are gone: it lives on only if the engine emitter can still emit from the time
  // reached. If the cast in the constructor gave null, it counts as dead.
  return m_emitting && m_engineEmitter && m_engineEmitter->CanEmitFrom(m_time);
}

void KilnParticleEmitter::ResetImpl() {
  m_emitter->Reset();
  m_seenParticles = false;
  m_time = 0;
}

void KilnParticleEmitter::AnimateImpl(float time, float dt) {
  if (m_exactParticleCount && !m_emitting)
    return;
  m_emitter->Move(time, dt);
  const PointT<float> position = Placement().GetPosition(true);
  const float scale = m_emitter->GetScale();
  // The position is passed in unscaled units: x = 100 at scale 2 goes in as 50.
  m_emitter->Prepare(time, dt, position.x / scale, position.y / scale, 0, m_emitting ? 1 : 0);
  // Stays true until ResetImpl, even after the particles have died.
  m_seenParticles = m_seenParticles || m_emitter->HasParticles();
  m_time = time + dt;
}

void KilnParticleEmitter::RenderImpl() {
  if (m_exactParticleCount && !m_emitting)
    return;
  m_emitter->Render();
}

int KilnParticleEmitter::GetParticleCount() const {
  return m_emitter->GetNumParticles();
}

void KilnParticleEmitter::SetAirVector(const PointT<float>& air) {
  m_emitter->SetAirVector(air.x, air.y, 0);
}

PointT<float> KilnParticleEmitter::GetAirVector() const {
  float x = 0, y = 0, z = 0;
  m_emitter->GetAirVector(x, y, z);
  return PointT<float>(x, y);
}

Color KilnParticleEmitter::GetTintColor() const {
  float r = 0, g = 0, b = 0, a = 0;
  m_emitter->GetTintColor(r, g, b, a);
  // Fractions are cut off, not rounded: 0.5 gives 127.
  return Color(static_cast<uint8_t>(r * 255), static_cast<uint8_t>(g * 255), static_cast<uint8_t>(b * 255),
               static_cast<uint8_t>(a * 255));
}

void KilnParticleEmitter::SetTintColor(const Color& c) {
  m_emitter->SetTintColor(c.GetFloatR(), c.GetFloatG(), c.GetFloatB(), c.GetFloatA());
}

} // namespace tsr
