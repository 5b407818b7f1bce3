#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class LocEffectList;
class LocModeScreen;

// A named on/off state of a location that changes how its screen looks.
class LocMode : public tsr::RefCounter {
public:
  virtual std::wstring GetModeId() const = 0;
  // Applying the same state twice is harmless.
  virtual void ApplyMode(LocModeScreen& screen, LocEffectList& effects, bool on) = 0;
  // The opposite state first, then the given one (after a change of video mode).
  virtual void Recreate(LocModeScreen& screen, LocEffectList& effects, bool on);
};

} // namespace DelveCore
