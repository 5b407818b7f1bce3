#pragma once

#include <DelveCore/LocationScreen/LocMode.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>

namespace DelveCore {

class LocEffectList;
class Location;
class LocModeScreen;

// The location screen's modes by id; ids without a mode are ignored.
class LocModeRegistry {
public:
  using Modes = std::map<std::wstring, tsr::RefCounterPtr<LocMode>>;

  // The known kinds, each under its id.
  void RegisterKnownModes();
  // Replaces a mode registered under the same id.
  void RegisterLocationMode(LocMode& mode);
  void Clear() { m_modes.clear(); }
  LocMode* GetMode(const std::wstring& id) const;
  const Modes& GetModes() const { return m_modes; }

  // A mode change of the location.
  void ApplyMode(const std::wstring& id, bool on, LocModeScreen& screen, LocEffectList& effects) const;
  // Every mode the location ever had, in its order, with its current state
  // (when the screen binds the location).
  void ApplyLocationModes(const Location& location, LocModeScreen& screen, LocEffectList& effects) const;
  // Every registered mode in order of id, off and then as the location has it
  // (after a change of video mode).
  void RecreateModes(const Location& location, LocModeScreen& screen, LocEffectList& effects) const;

private:
  Modes m_modes;
};

} // namespace DelveCore
