#pragma once

#include <DelveCore/LocationScreen/LocMode.h>

namespace DelveCore {

// The flashlight: the night drawer lights the box around it.
class LocFlashlightMode : public LocMode {
public:
  static std::wstring ModeId() { return L"flashlight"; }
  std::wstring GetModeId() const override { return ModeId(); }
  void ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) override;
};

} // namespace DelveCore
