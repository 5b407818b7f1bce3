#pragma once

#include <Tessera/Particles/MagicLoopMode.h>
#include <Tessera/Particles/MagicParticleEffectsFile.h>
#include <Tessera/Particles/ParticleEmitter.h>

class MP_Emitter;

namespace tsr {

// One playing copy of a ".ptc" template, placed by its graphic placement and
// advanced in milliseconds.
class MagicParticleEmitter : public ParticleEmitter {
public:
  static const wchar_t* const c_Xml_LoopMode;
  static const wchar_t* const c_Xml_Direction;

  MagicParticleEmitter(MagicParticleEffectsFile& file, const std::string& name);
  ~MagicParticleEmitter() override;
  MagicParticleEmitter(const MagicParticleEmitter&) = delete;
  MagicParticleEmitter& operator=(const MagicParticleEmitter&) = delete;

  // "LoopMode" ("loop", "forever", else once) over the file's own loop mode:
  // a missing key over a looping file is logged as a warning. "Direction".
  void SetSpecialParameters(const SettingsNode& node) override;
  void SetScaling(float scaling) override;
  float GetScaling() const override;
  void SetEmitting(bool emitting) override;
  bool IsEmitting() const override { return m_emitting; }
  bool IsAlive() const override;

  void SetLoopMode(e_MagicLoopMode mode);
  float GetDirection() const;
  // Turns the kit's direction mode off, then sets the direction.
  void SetDirection(float degrees);

  MP_Emitter& KitEmitter() const { return *m_emitter; }

protected:
  void ResetImpl() override;
  void AnimateImpl(float time, float dt) override;
  void RenderImpl() override;

private:
  RefCounterPtr<MagicParticleEffectsFile> m_file;
  MP_Emitter* m_emitter;
  bool m_emitting = true;
};

} // namespace tsr
