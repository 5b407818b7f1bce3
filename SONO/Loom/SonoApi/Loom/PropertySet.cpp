/*
 * Implements the lookups, the insert-if-absent and the deep copy of a property map keyed by name
 * hash. CopyTo works in two passes: ordinary values entry by entry, then the known lists, each
 * rebuilt as a new object. CreateClone uses it, as do the copy constructor and assignment, so a
 * change in CopyTo changes all of them.
 */
#include "PropertySet.h"

#include "Hash.h"
#include "StringSet.h"

namespace Loom {

void cPropertySet::insert(uint32_t hash, const tVariant& value) {
  if (!count(hash))
    tBase::emplace(hash, value);
}

void cPropertySet::insert(const char* name, const tVariant& value) {
  insert(Hash(name), value);
}

cPropertySet::const_iterator cPropertySet::find(const char* name) const {
  return tBase::find(Hash(name));
}

// Unlike operator[], reading a missing key adds no entry.
const tVariant& cPropertySet::Value(const uint32_t& key) const {
  static const tVariant undefined;
  const_iterator it = tBase::find(key);
  return it == end() ? undefined : it->second;
}

int cPropertySet::CopyTo(cPropertySet& target) const {
  // Without this check, clear() would empty the source as well.
  if (&target == this)
    return 0;
  target.clear();
  // Shared values are left for the passes below. One stored under a key that is not listed there
  // does not reach the target, so a new kind of list needs its name added.
  for (const auto& entry : *this)
    if (entry.second.Kind() != kVariantShared)
      target[entry.first].Copy(entry.second);
  // Shared lists are copied deeply, by name.
  static const char* const kStringLists[] = {"TagList", "SoundList", "Automation", "InsertEffects",
                                             "ParameterList"};
  for (const char* name : kStringLists) {
    uint32_t hash = Hash(name);
    const_iterator it = tBase::find(hash);
    if (it == end())
      continue;
    cSharedPtr<cStringSet> list(new cStringSet);
    // The variant and list refer to the same object, so the texts inserted next show up in the
    // target. A null source list becomes an empty one.
    target.insert(hash, tVariant(list));
    if (const cStringSet* source = static_cast<const cStringSet*>(it->second.AsPointer()))
      list->insert(source->begin(), source->end());
  }
  uint32_t pointsHash = Hash("AutomationPoints");
  const_iterator points = tBase::find(pointsHash);
  if (points != end()) {
    cSharedPtr<tFloatMap> map(new tFloatMap);
    target.insert(pointsHash, tVariant(map));
    if (const tFloatMap* source = static_cast<const tFloatMap*>(points->second.AsPointer()))
      map->insert(source->begin(), source->end());
  }
  return 0;
}

// The clone is allocated with new and handed over as a raw pointer, so the caller has to delete
// it.
int cPropertySet::CreateClone(cPropertySet** out) const {
  cPropertySet* clone = new cPropertySet;
  CopyTo(*clone);
  *out = clone;
  return 0;
}

} // namespace Loom
