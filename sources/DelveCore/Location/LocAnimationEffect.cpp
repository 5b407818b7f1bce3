/*
 * Carries out the effects attached to a timeline's key frames, either by starting a particle
 * sample of the animation's location or by sending an audio event to the screen's sound engine.
 * Both find their target through the animation at the moment of the call and do nothing when it is
 * not there.
 */
#include <DelveCore/Location/LocAnimationEffect.h>

#include <DelveCore/Location/LocAnimation.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocParticleSample.h>
#include <DelveCore/Location/LocationInfoScreen.h>
#include <DelveCore/Location/LocationParticles.h>

#include <Tessera/Game/GameSound.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Sound/SonoSoundEngine.h>

namespace DelveCore {

void LocAnimationEffect::ExecuteEffect(const std::vector<tsr::TimelineEffectInfo>& effects) {
  for (const tsr::TimelineEffectInfo& info : effects) {
    // Effects run in list order, and types other than these two are passed over.
    if (info.type == tsr::e_TimelineEffectType_Particle)
      ExecuteParticle(info.effect);
    else if (info.type == tsr::e_TimelineEffectType_Sono)
      ExecuteSono(info.effect);
  }
}

void LocAnimationEffect::ExecuteParticle(const std::wstring& name) {
  LocObjectHost* location = m_animation.GetLocation();
  LocationParticles* particles = location ? location->GetParticles() : nullptr;
  if (!particles)
    return;
  LocParticleSample* sample = particles->FindSample(name);
  if (!sample)
    return;
  // Key frames run inside the frame's calculation, which must not fail for one broken sample.
  try {
    // The catch covers tsr::Exception only; once it is logged, ExecuteEffect goes on with the next
    // effect of the key frame.
    particles->StartEffect(*sample);
  } catch (const tsr::Exception& e) {
    tsr::LogStream(tsr::e_LogRecord_Error)
        << L"Animation '" << m_animation.GetReferenceName(true) << L"': particle sample '" << name
        << L"' did not start: " << e.GetText() << std::endl;
  }
}

void LocAnimationEffect::ExecuteSono(const std::wstring& name) {
  if (LocationInfoScreen* screen = m_animation.GetScreen())
    screen->GetSound().SonoEngine().SonoEvent(name, 0);
}

// Appends to names without clearing it, and adds nothing when there is no location or no particle
// set.
void LocAnimationEffect::GetParticleEffectStrings(std::vector<std::wstring>& names) const {
  LocObjectHost* location = m_animation.GetLocation();
  LocationParticles* particles = location ? location->GetParticles() : nullptr;
  if (!particles)
    return;
  for (const tsr::RefCounterPtr<LocParticleSample>& sample : particles->GetSamples())
    names.push_back(sample->GetName());
}

} // namespace DelveCore
