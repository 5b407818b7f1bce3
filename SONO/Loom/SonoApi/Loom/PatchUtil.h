#pragma once
#include <cstdint>

#include "PropertySet.h"

namespace Loom {

class cLoomProject;
class cSound;

// Navigation of the sound graph by patch name hashes.
namespace PatchUtil {

const cPropertySet* Patch(const tVariant& id);
const cPropertySet* Patch(const cLoomProject& project, const tVariant& id);
// The patch named by patch's value of key, or null.
const cPropertySet* ChildPatch(const cPropertySet& patch, uint32_t key);
const cPropertySet* ChildPatch(const tVariant& id, uint32_t key);
// The unsigned value of key in the patch named id; 0 when the key or the patch is missing.
uint32_t ChildPatchId(const tVariant& id, uint32_t key);
// The value of childKey in the patch named by patch's key; undefined when anything is missing.
tVariant ChildProperty(const cPropertySet& patch, uint32_t key, uint32_t childKey);
tVariant ChildProperty(const tVariant& id, uint32_t key, uint32_t childKey);
// The patches of a string list by their order value (unordered ones from 1000000 on); 2 without the list.
int GetOrderedChildPatchList(const cPropertySet& patch, uint32_t listKey, uint32_t orderKey,
                             cPropertySet& out);
// The mixer patch that a patch plays through; 2 for a resource-like patch or a broken chain.
int FindMixerForPatch(const cLoomProject& project, const cPropertySet& patch, const cPropertySet** out);
int FindMixerForPatch(const cLoomProject& project, const tVariant& id, const cPropertySet** out);
int FindMixerForPatch(const cPropertySet& patch, const cPropertySet** out);
int FindMixerForPatch(const tVariant& id, const cPropertySet** out);
// The sound named hash; null when there is none or no sound system.
cSound* FindSound(uint32_t hash);

} // namespace PatchUtil
} // namespace Loom
