/*
 * Recreates a mode through its inverse state, since repeating the current state could change
 * nothing.
 */
#include <DelveCore/LocationScreen/LocMode.h>

namespace DelveCore {

void LocMode::Recreate(LocModeScreen& screen, LocEffectList& effects, bool on) {
  ApplyMode(screen, effects, !on);
  ApplyMode(screen, effects, on);
}

} // namespace DelveCore
