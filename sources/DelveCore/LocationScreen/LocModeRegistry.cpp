/*
 * Maps mode ids to mode objects and passes state changes on to them. Single changes and the
 * binding of a location both go through ApplyMode, which skips unknown ids. RecreateModes walks
 * the registered modes instead and reads each state from the location.
 */
#include <DelveCore/LocationScreen/LocModeRegistry.h>

#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocDarkMode.h>
#include <DelveCore/LocationScreen/LocFlashlightMode.h>
#include <DelveCore/LocationScreen/LocGhostMode.h>
#include <DelveCore/LocationScreen/LocNightMode.h>
#include <DelveCore/LocationScreen/LocSpiritGogglesMode.h>

#include <vector>

namespace DelveCore {

void LocModeRegistry::RegisterKnownModes() {
  // The array holds a reference to each new mode until the map has taken its own.
  const tsr::RefCounterPtr<LocMode> modes[] = {new LocGhostMode, new LocSpiritGogglesMode, new LocNightMode,
                                               new LocDarkMode, new LocFlashlightMode};
  for (const tsr::RefCounterPtr<LocMode>& mode : modes)
    RegisterLocationMode(*mode);
}

void LocModeRegistry::RegisterLocationMode(LocMode& mode) {
  // Only the map entry changes; a mode already registered under the id is not switched off first.
  m_modes[mode.GetModeId()] = &mode;
}

LocMode* LocModeRegistry::GetMode(const std::wstring& id) const {
  const auto found = m_modes.find(id);
  return found == m_modes.end() ? nullptr : found->second.Get();
}

void LocModeRegistry::ApplyMode(const std::wstring& id, bool on, LocModeScreen& screen,
                                LocEffectList& effects) const {
  if (LocMode* mode = GetMode(id))
    mode->ApplyMode(screen, effects, on);
}

void LocModeRegistry::ApplyLocationModes(const Location& location, LocModeScreen& screen,
                                         LocEffectList& effects) const {
  std::vector<std::wstring> ids;
  location.GetModes(ids);
  for (const std::wstring& id : ids)
    ApplyMode(id, location.IsModeOn(id), screen, effects);
}

void LocModeRegistry::RecreateModes(const Location& location, LocModeScreen& screen,
                                    LocEffectList& effects) const {
  // A mode that is off is briefly switched on too: the ghost mode may then build its effect and
  // remove it again.
  for (const auto& mode : m_modes)
    mode.second->Recreate(screen, effects, location.IsModeOn(mode.first));
}

} // namespace DelveCore
