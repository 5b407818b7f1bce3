#include <Tessera/Game/FadingEffectList.h>

namespace tsr {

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
    if (object.IsEnabled())
      object.CalcScene();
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
