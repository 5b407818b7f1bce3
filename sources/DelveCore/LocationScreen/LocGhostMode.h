#pragma once

#include <DelveCore/LocationScreen/LocMode.h>

#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

class LocEffect;

// The ghost world: its effect in the screen's effect list and shade 0 in the
// colour of "project/Effects/GhostWorldNoGoggles" "Color", both at once.
class LocGhostMode : public LocMode {
public:
  static std::wstring ModeId() { return L"ghost"; }
  std::wstring GetModeId() const override { return ModeId(); }
  void ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) override;
  LocEffect* GetGhostEffect() const { return m_effect.Get(); }

private:
  tsr::RefCounterPtr<LocEffect> m_effect;
};

} // namespace DelveCore
