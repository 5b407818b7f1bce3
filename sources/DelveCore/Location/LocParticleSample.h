#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class SettingsNode;
class TParticleEmitter;
class XmlNode;
} // namespace tsr

namespace DelveCore {

class LocParticleEffect;
class LocationInfoScreen;
class Location;

// When a particle sample starts.
enum e_ParticleEffectStartCondition {
  e_ParticleEffectStartCondition_Auto = 0,
  e_ParticleEffectStartCondition_OnExternalEvent = 1,
};

// Exactly "OnExternalEvent" is 1; everything else is Auto.
e_ParticleEffectStartCondition StringToParticleEffectStartCondition(const std::wstring& text);
std::wstring ParticleEffectStartConditionToString(e_ParticleEffectStartCondition condition);

// One particle effect of a location's settings: an emitter of an effects file
// placed in a layer of the scene.
class LocParticleSample : public tsr::RefCounter {
public:
  explicit LocParticleSample(Location& location);
  ~LocParticleSample() override;
  LocParticleSample(const LocParticleSample&) = delete;
  LocParticleSample& operator=(const LocParticleSample&) = delete;

  void SaveSettings(tsr::XmlNode& node) const;
  void LoadSettings(const tsr::SettingsNode& node);

  const std::wstring& GetName() const { return m_name; }
  const std::wstring& GetFile() const { return m_file; }
  const std::wstring& GetLayer() const { return m_layer; }
  e_ParticleEffectStartCondition GetStartCondition() const { return m_startCondition; }

  // Loads the emitter; a failure logs one error naming the file and leaves none.
  void InitializeRendering(LocationInfoScreen& screen);
  void ResetRendering();
  tsr::TParticleEmitter* GetEmitter() const { return m_emitter.Get(); }
  // Loads the emitter when there is none; throws when that fails or the location has no screen.
  void CheckEmitter();
  // A running copy of the emitter in its drawing layer; throws for a layer that does not exist.
  void CreateEffect(tsr::RefCounterPtr<LocParticleEffect>& effect);

  static std::wstring GetResourceFolderPath() { return L"gfx/project/effects"; }

private:
  void LoadEmitter(LocationInfoScreen& screen);

  std::wstring m_name;
  std::wstring m_file;
  std::wstring m_emitterName;
  std::wstring m_layer;
  tsr::PointT<float> m_position{0, 0};
  float m_scaling = 1;
  float m_rotation = 0;
  float m_startDelay = 0;
  float m_restartDelay = -1;
  bool m_infinite = false;
  bool m_optional = true;
  e_ParticleEffectStartCondition m_startCondition = e_ParticleEffectStartCondition_Auto;
  std::wstring m_sonoStart;
  Location& m_location;
  tsr::RefCounterPtr<tsr::TParticleEmitter> m_emitter;
};

} // namespace DelveCore
