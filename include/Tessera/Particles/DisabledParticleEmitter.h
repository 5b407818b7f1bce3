/*
 * Accepts the settings of a particle emitter and gives them back, while the reset, animate and
 * render steps do nothing. Callers can thus drive it like a real emitter, with no particles ever
 * existing.
 */
#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Particles/ParticleEmitter.h>

namespace tsr {

// An emitter that keeps its settings and draws nothing.
class DisabledParticleEmitter : public ParticleEmitter {
public:
  DisabledParticleEmitter(ParticleEffectsFile& file, const std::string& name) : ParticleEmitter(file, name) {}

  void SetSpecialParameters(const SettingsNode&) override {}
  void SetScaling(float scaling) override { m_scaling = scaling; }
  float GetScaling() const override { return m_scaling; }
  void SetEmitting(bool emitting) override { m_emitting = emitting; }
  bool IsEmitting() const override { return m_emitting; }
  // With no particles left to fade out, life ends at the moment emitting is switched off.
  bool IsAlive() const override { return IsEmitting(); }

  void SetTintColor(const Color& color) { m_tint = color; }
  Color GetTintColor() const { return m_tint; }
  void SetAirVector(const PointT<float>& air) { m_air = air; }
  PointT<float> GetAirVector() const { return m_air; }
  unsigned long GetParticleCount() const { return 0; }

protected:
  void ResetImpl() override {}
  void AnimateImpl(float, float) override {}
  void RenderImpl() override {}

private:
  Color m_tint = Color(0, 0, 0, 255);
  PointT<float> m_air{0, 0};
  float m_scaling = 1.0f;
  // Starts true, so a new emitter counts as alive until SetEmitting(false) is called.
  bool m_emitting = true;
};

} // namespace tsr
