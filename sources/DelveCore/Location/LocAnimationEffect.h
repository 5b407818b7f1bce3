#pragma once

#include <Tessera/Timeline/TimelineEffect.h>

namespace DelveCore {

class LocAnimation;

// Starts the location's particle samples and sends audio events at the key
// frames of an animation case.
class LocAnimationEffect : public tsr::TimelineEffect {
public:
  explicit LocAnimationEffect(LocAnimation& animation) : m_animation(animation) {}

  void ExecuteEffect(const std::vector<tsr::TimelineEffectInfo>& effects) override;
  // The names of the location's particle samples.
  void GetParticleEffectStrings(std::vector<std::wstring>& names) const override;

private:
  void ExecuteParticle(const std::wstring& name);
  void ExecuteSono(const std::wstring& name);

  LocAnimation& m_animation;
};

} // namespace DelveCore
