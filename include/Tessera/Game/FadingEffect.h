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
  // Called after each calculation of the object.
  virtual void Calculated() {}
};

// A retired emitter, alive while its emitter is. It is switched off when
// handed over, so that it ends once its last particles have died; one that
// has not started yet (in its start delay, or a fresh copy not yet run) is
// kept and switched off after its first step, so that it still shows what
// it makes at its start (a burst).
class ParticleEmitterFadingEffect : public FadingEffect {
public:
  explicit ParticleEmitterFadingEffect(TParticleEmitter& object) : m_object(&object) { Calculated(); }
  TObject& GetObject() const override { return *m_object; }
  bool IsAlive() const override;
  void Calculated() override;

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
