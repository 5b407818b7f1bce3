#pragma once

#include <DelveCore/LocationScreen/LocMode.h>

namespace DelveCore {

// Night: the night drawer blacks the location out.
class LocNightMode : public LocMode {
public:
  static std::wstring ModeId() { return L"night"; }
  std::wstring GetModeId() const override { return ModeId(); }
  void ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) override;
};

} // namespace DelveCore
