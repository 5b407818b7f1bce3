#pragma once
#include <cstdint>
#include <vector>

#include "PropertySet.h"

namespace Loom {

class cSound;

// The musical grid: next synchronisation points in mix time and the override chain of sync properties.
namespace SyncUtil {

// 2 (time unchanged) when the sync source is missing or silent.
int GetNextSyncTime(const cPropertySet& clipPatch, int64_t& time);
int GetNextSyncTimeWrtSound(const cPropertySet& clipPatch, cSound* source, int64_t& time);
// The clip, its arrangement, the sync source's clip, that clip's arrangement and the defaults; null for none.
int GetOrderedPatchListForOverrides(const cPropertySet& clipPatch, std::vector<const cPropertySet*>& out);
// The value of the first set of the chain that has the key; undefined when none has it.
tVariant SyncPropertyWithOverrides(uint32_t key, const std::vector<const cPropertySet*>& chain);
// The grid period in frames for a count and a unit; 0 for an unknown unit.
double GridPeriod(uint32_t count, uint32_t unit, double tempo, uint32_t beatsPerBar, uint32_t loopStart,
                  uint32_t loopEnd, uint32_t start, uint32_t end);
// Frames from pos to the first grid point after it, grid points counted from reference; 0 for no grid.
uint32_t FramesToNextGridPoint(uint32_t pos, uint32_t reference, double period);
uint32_t UnrolledPosition(uint32_t position, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                          bool looped);
// Whether key names a sync or fade property or a clip's resource range, which sounds store without acting on.
bool IsSyncPropertyKey(uint32_t key);

} // namespace SyncUtil
} // namespace Loom
