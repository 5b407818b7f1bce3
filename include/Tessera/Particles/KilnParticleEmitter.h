#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Particles/KilnParticleEffectsFile.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <KilnParticles/KilnInterface.h>

namespace KilnParticles {
class CKilnParticleEmitter;
}

namespace tsr {

// One copy of a Kiln file's emitter, placed and scaled by its placement.
class KilnParticleEmitter : public ParticleEmitter {
public:
  static const wchar_t* const c_Xml_ExactParticleCountEmitter;

  KilnParticleEmitter(KilnParticleEffectsFile& file, const std::string& name);
  ~KilnParticleEmitter() override;
  KilnParticleEmitter(const KilnParticleEmitter&) = delete;
  KilnParticleEmitter& operator=(const KilnParticleEmitter&) = delete;

  void SetSpecialParameters(const SettingsNode& node) override;
  // Not finite or not above 0 is refused and logged.
  void SetScaling(float scaling) override;
  float GetScaling() const override;
  void SetEmitting(bool emitting) override { m_emitting = emitting; }
  bool IsEmitting() const override { return m_emitting; }
  // Alive while it has particles, until its first ones while it emits, and while it emits and
  // can still make more (a steady emitter between two particles has not ended).
  bool IsAlive() const override;

  int GetParticleCount() const;
  void SetAirVector(const PointT<float>& air);
  PointT<float> GetAirVector() const;
  Color GetTintColor() const;
  void SetTintColor(const Color& color);

  KilnParticles::IKilnParticleEmitter& KilnEmitter() const { return *m_emitter; }

protected:
  void ResetImpl() override;
  void AnimateImpl(float time, float dt) override;
  void RenderImpl() override;

private:
  KilnParticles::IKilnParticleEmitter* m_emitter;
  // The same emitter as the engine's own class, which tells whether it can
  // still emit; null for another implementation.
  const KilnParticles::CKilnParticleEmitter* m_engineEmitter;
  bool m_exactParticleCount = false;
  bool m_emitting = true;
  bool m_seenParticles = false;
  float m_time = 0; // the Kiln run time the next step starts at
};

} // namespace tsr
