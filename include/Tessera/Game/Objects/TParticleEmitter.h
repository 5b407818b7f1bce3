#pragma once

#include <Tessera/Game/TObject.h>
#include <Tessera/Graphics/AnimateTraveling.h>
#include <Tessera/Particles/ParticleEmitter.h>
#include <Tessera/Particles/ParticleEmitterEventSink.h>

#include <string>

namespace tsr {

class GameContext;
class RendererClock;
class TSonoSound;

namespace impl {
class ParticleEffectCache;
}

extern const wchar_t* const c_Xml_ParticleSource;
extern const wchar_t* const c_Xml_ParticleOptional;

// Where an emitter is put at random: nowhere, inside its parent, the screen
// or the world.
enum e_EmitterRandomPos {
  e_EmitterRandomPos_None = 0,
  e_EmitterRandomPos_Parent = 1,
  e_EmitterRandomPos_Screen = 2,
  e_EmitterRandomPos_World = 3,
};

// "world", "screen" (or "true"), "parent"; anything else places nothing.
e_EmitterRandomPos StringToEmitterRandomPos(const std::wstring& text);

// One emitter of an effects file shown in a screen: its clock, random
// placement, travel path and restart rules.
class TParticleEmitter : public TObject, public ParticleEmitterEventSink {
public:
  TParticleEmitter(Screen& screen, SettingsNode& node);
  ~TParticleEmitter() override;

  void UpdateLocalizedResources() override {}
  TObject* Clone() const override;
  void Reset() override;
  void CalcScene() override;
  void Render() override;
  RefCounterPtr<Graphic> GetGraphic() override { return m_emitter.Get(); }

  void OnParticleEmitterStarted(ParticleEmitter& emitter) override;
  void OnParticleEmitterRestarted(ParticleEmitter& emitter) override;

  ParticleEmitter& GetEmitter() const { return *m_emitter; }
  // The "Sound" child, whether or not the screen is active.
  void PlaySound();
  TSonoSound* GetSound() const { return m_sound.Get(); }
  void SetClock(RendererClock& clock);
  // Null removes the travel.
  void SetTravelingPath(AnimateTraveling* travel) { m_travel = travel; }
  AnimateTraveling* GetTravelingPath() const { return m_travel.Get(); }
  void SetRandomPos(e_EmitterRandomPos mode) { m_randomPos = mode; }
  e_EmitterRandomPos GetRandomPos() const { return m_randomPos; }

  void CreateParticleEmitter(SettingsNode& node, RefCounterPtr<ParticleEmitter>& emitter,
                             e_EmitterRandomPos& randomPos);
  void CreateTravel(SettingsNode& node, ParticleEmitter& emitter, RefCounterPtr<AnimateTraveling>& travel);
  void UpdateRandomPos(ParticleEmitter& emitter);

  // Keeps the effects file of the node loaded while the out object lives.
  static void CacheParticleEmitter(GameContext& context, SettingsNode& node, RefCounterPtr<RefCounter>& out);

private:
  impl::ParticleEffectCache* m_cache;
  RefCounterPtr<ParticleEmitter> m_emitter;
  e_EmitterRandomPos m_randomPos = e_EmitterRandomPos_None;
  bool m_firstFrame = true;
  RefCounterPtr<AnimateTraveling> m_travel;
  RefCounterPtr<RendererClock> m_clock;
  RefCounterPtr<TSonoSound> m_sound;
};

} // namespace tsr
