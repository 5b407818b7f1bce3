#pragma once

#include <DelveCore/LocationScreen/LocMode.h>

namespace DelveCore {

// Darkness: the dark shade, shown at once and faded out when it ends.
class LocDarkMode : public LocMode {
public:
  static std::wstring ModeId() { return L"dark"; }
  std::wstring GetModeId() const override { return ModeId(); }
  void ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) override;
};

} // namespace DelveCore
