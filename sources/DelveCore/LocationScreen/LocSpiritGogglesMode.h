#pragma once

#include <DelveCore/LocationScreen/LocMode.h>

namespace DelveCore {

// The spirit goggles: they fade the ghost world's shade away while worn.
class LocSpiritGogglesMode : public LocMode {
public:
  static std::wstring ModeId() { return L"spiritgoggles"; }
  std::wstring GetModeId() const override { return ModeId(); }
  void ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) override;
};

} // namespace DelveCore
