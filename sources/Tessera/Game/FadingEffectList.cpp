/*
 * Owns effects that play out and then vanish. CalcScene removes the dead ones and advances the
 * rest, and Render draws what remains.
 */
#include <Tessera/Game/FadingEffectList.h>

namespace tsr {

bool ParticleEmitterFadingEffect::IsAlive() const {
  const ParticleEmitter& emitter = m_object->GetEmitter();
  // An emitter that has not started counts as alive; otherwise CalcScene would remove it before
  // its first calculation.
  return !emitter.IsStarted() || emitter.IsAlive();
}

void ParticleEmitterFadingEffect::Calculated() {
  ParticleEmitter& emitter = m_object->GetEmitter();
  // Emission stops as soon as the emitter has started, so the existing particles die out and the
  // effect can end.
  if (emitter.IsStarted() && emitter.IsEmitting())
    emitter.SetEmitting(false);
}

void FadingEffectList::Add(TParticleEmitter& object) {
  m_effects.push_back(new ParticleEmitterFadingEffect(object));
}

void FadingEffectList::Add(TSpriteAni& object) {
  m_effects.push_back(new SpriteAniFadingEffect(object));
}

void FadingEffectList::Add(TFlyingText& object) {
  m_effects.push_back(new FlyingTextFadingEffect(object));
}

void FadingEffectList::CalcScene() {
  for (auto it = m_effects.begin(); it != m_effects.end();) {
    if (!(*it)->IsAlive()) {
      it = m_effects.erase(it);
      continue;
    }
    TObject& object = (*it)->GetObject();
    // A disabled object stays in the list but neither advances nor draws.
    if (object.IsEnabled()) {
      object.CalcScene();
      (*it)->Calculated();
    }
    ++it;
  }
}

void FadingEffectList::Render() {
  for (const RefCounterPtr<FadingEffect>& effect : m_effects) {
    TObject& object = effect->GetObject();
    if (object.IsEnabled())
      object.Render();
  }
}

} // namespace tsr
