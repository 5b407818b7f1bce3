#pragma once

#include <Tessera/Game/Objects/TFlyingText.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

// An object its owner has let go of that is shown until it has died out.
class FadingEffect : public RefCounter {
public:
  ~FadingEffect() override = default;
  virtual TObject& GetObject() const = 0;
  virtual bool IsAlive() const = 0;
};

// Alive while its emitter has live particles.
class ParticleEmitterFadingEffect : public FadingEffect {
public:
  explicit ParticleEmitterFadingEffect(TParticleEmitter& object) : m_object(&object) {}
  TObject& GetObject() const override { return *m_object; }
  bool IsAlive() const override { return m_object->GetEmitter().IsAlive(); }

private:
  RefCounterPtr<TParticleEmitter> m_object;
};

// Alive while its sprite is not fully transparent.
class SpriteAniFadingEffect : public FadingEffect {
public:
  explicit SpriteAniFadingEffect(TSpriteAni& object) : m_object(&object) {}
  TObject& GetObject() const override { return *m_object; }
  bool IsAlive() const override { return m_object->GetSprite()->GetAlpha() > 0; }

private:
  RefCounterPtr<TSpriteAni> m_object;
};

class FlyingTextFadingEffect : public FadingEffect {
public:
  explicit FlyingTextFadingEffect(TFlyingText& object) : m_object(&object) {}
  TObject& GetObject() const override { return *m_object; }
  bool IsAlive() const override { return m_object->IsAlive(); }

private:
  RefCounterPtr<TFlyingText> m_object;
};

} // namespace tsr
