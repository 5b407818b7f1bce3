/*
 * Resolves patches by name hash, in the global sound system or in one project, and follows
 * properties whose values name other patches. Id lookups end in LookupGlobal or LookupProject, and
 * the FindMixerForPatch overloads share FindMixer, differing in the lookup they pass and in the
 * extra player types the project form excludes. A patch that is not found comes back as null,
 * zero, undefined or kNotFound, so one missing link ends a chain of lookups quietly.
 */
#include "PatchUtil.h"

#include "Hash.h"
#include "LoomProject.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "PropertySetUtil.h"

namespace Loom {
namespace PatchUtil {

namespace {
constexpr int kMaxChainLength = 1024; // a longer "ChildName" chain is taken for a loop

using tLookup = const cPropertySet* (*)(const void* context, uint32_t hash);

const cPropertySet* LookupGlobal(const void*, uint32_t hash) {
  cPropertySet* patch = nullptr;
  if (cLoomSoundSystem::mpInstance)
    cLoomSoundSystem::mpInstance->GetPatch(hash, &patch);
  return patch;
}

const cPropertySet* LookupProject(const void* context, uint32_t hash) {
  cPropertySet* patch = nullptr;
  // The status is not used: patch starts as null, so a lookup that leaves it untouched reads as
  // missing.
  static_cast<const cLoomProject*>(context)->GetPatch(hash, &patch);
  return patch;
}

// Follows "ChildName" until it meets a Mixer or a patch without a child. For a chain A, B, C with
// no Mixer in it, the result is C. When the starting patch has a child its own type is not tested,
// so the result then comes from further down the chain.
int FindMixer(const cPropertySet& patch, const cPropertySet** out, tLookup lookup, const void* context,
              bool projectForm) {
  static const uint32_t kChildName = Hash("ChildName");
  static const uint32_t kPlayerType = Hash("PlayerType");
  static const uint32_t kMixer = Hash("Mixer");
  *out = nullptr;
  auto child = patch.find(kChildName);
  if (child == patch.end()) {
    // A patch without a child is its own result, unless its type is one of those excluded here.
    const uint32_t type = patch.Value<uint32_t>(kPlayerType);
    if (type == Hash("VstProgram") || type == Hash("SampleResource") ||
        (projectForm && (type == Hash("Parameter") || type == Hash("ArrangementClip"))))
      return kNotFound;
    *out = &patch;
    return kOk;
  }
  const cPropertySet* current = lookup(context, child->second.AsUnsigned());
  // If A names B and B names A, the loop ends after 1024 patches have been looked at and the
  // result is kNotFound. A name that resolves to no patch ends it at once.
  for (int step = 0; current && step < kMaxChainLength; ++step) {
    if (current->Value<uint32_t>(kPlayerType) == kMixer) {
      *out = current;
      return kOk;
    }
    auto next = current->find(kChildName);
    if (next == current->end()) {
      *out = current;
      return kOk;
    }
    current = lookup(context, next->second.AsUnsigned());
  }
  return kNotFound;
}
} // namespace

const cPropertySet* Patch(const tVariant& id) {
  return LookupGlobal(nullptr, id.AsUnsigned());
}

const cPropertySet* Patch(const cLoomProject& project, const tVariant& id) {
  return LookupProject(&project, id.AsUnsigned());
}

const cPropertySet* ChildPatch(const cPropertySet& patch, uint32_t key) {
  auto it = patch.find(key);
  return it == patch.end() ? nullptr : Patch(it->second);
}

const cPropertySet* ChildPatch(const tVariant& id, uint32_t key) {
  const cPropertySet* patch = Patch(id);
  return patch ? ChildPatch(*patch, key) : nullptr;
}

uint32_t ChildPatchId(const tVariant& id, uint32_t key) {
  const cPropertySet* patch = Patch(id);
  // This is the stored value as it is; whether a patch with that id exists is not checked.
  return patch ? patch->Value<uint32_t>(key) : 0u;
}

tVariant ChildProperty(const cPropertySet& patch, uint32_t key, uint32_t childKey) {
  const cPropertySet* child = ChildPatch(patch, key);
  return child ? child->Value(childKey) : tVariant();
}

tVariant ChildProperty(const tVariant& id, uint32_t key, uint32_t childKey) {
  const cPropertySet* patch = Patch(id);
  return patch ? ChildProperty(*patch, key, childKey) : tVariant();
}

int GetOrderedChildPatchList(const cPropertySet& patch, uint32_t listKey, uint32_t orderKey,
                             cPropertySet& out) {
  const cStringSet* list = PropertySetUtil::GetStringList(patch, tVariant(listKey));
  if (!list)
    return kNotFound;
  uint32_t counter = 1000000;
  for (const cString& name : *list) {
    const cPropertySet* child = Patch(tVariant(Hash(name)));
    if (!child)
      continue;
    // The counter advances for every child found, ordered or not. With children a (order 5), b and
    // c (no order) in that sequence, the keys are 5, 1000001 and 1000002. Names that resolve to no
    // patch do not advance it.
    const uint32_t order = child->count(orderKey) ? child->Value<uint32_t>(orderKey) : counter;
    ++counter;
    // Children with equal order values share one key, so the last one in the list stays. Entries
    // that out already held under other keys are kept.
    out[order].SetPointer(const_cast<cPropertySet*>(child));
  }
  return kOk;
}

int FindMixerForPatch(const cLoomProject& project, const cPropertySet& patch, const cPropertySet** out) {
  return FindMixer(patch, out, &LookupProject, &project, true);
}

int FindMixerForPatch(const cLoomProject& project, const tVariant& id, const cPropertySet** out) {
  *out = nullptr;
  // The result is cleared before this lookup because FindMixer, which also clears it, does not run
  // when the id is unknown.
  const cPropertySet* patch = Patch(project, id);
  return patch ? FindMixerForPatch(project, *patch, out) : kNotFound;
}

int FindMixerForPatch(const cPropertySet& patch, const cPropertySet** out) {
  return FindMixer(patch, out, &LookupGlobal, nullptr, false);
}

int FindMixerForPatch(const tVariant& id, const cPropertySet** out) {
  *out = nullptr;
  const cPropertySet* patch = Patch(id);
  return patch ? FindMixerForPatch(*patch, out) : kNotFound;
}

cSound* FindSound(uint32_t hash) {
  cSound* sound = nullptr;
  if (cLoomSoundSystem::mpInstance)
    cLoomSoundSystem::mpInstance->GetSound(hash, &sound);
  return sound;
}

} // namespace PatchUtil
} // namespace Loom
