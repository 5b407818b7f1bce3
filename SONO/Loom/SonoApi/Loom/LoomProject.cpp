/*
 * Stores the patches and query definitions of one project in two maps from name hash to property
 * set, and owns those sets. AddPatch picks the map by player type; lookups by text hash the name
 * and go through the hash versions. Renaming has two steps, between which a patch is filed under
 * both its old and its new key, so deletion and clearing must cope with two entries for one
 * object. Deleting a patch also removes its sounds from the sound system, because sounds point
 * into their patches.
 */
#include "LoomProject.h"

#include <memory>
#include <set>

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "PropertySet.h"
#include "Unhasher.h"

namespace Loom {

cLoomProject::~cLoomProject() {
  Clear();
}

// The folder has to end in a separator, since the text is simply appended: "Songs/" gives
// "Songs/Resources/".
void cLoomProject::SetProjectFolder(const cString& folder) {
  mProjectFolder = folder;
  mResourceFolder = cString(folder.str() + "Resources/");
}

// The settings are an ordinary patch filed under a fixed name, so they are owned, found and
// deleted like the others.
cPropertySet* cLoomProject::Settings() const {
  auto it = mPatches.find(Hash("Project Settings"));
  return it == mPatches.end() ? nullptr : it->second;
}

void cLoomProject::SetLoadPriority(uint32_t priority) {
  if (cPropertySet* settings = Settings())
    (*settings)[Hash("LoadPriority")] = tVariant(priority);
}

int cLoomProject::GetProjectSettings(cPropertySet** out) const {
  *out = Settings();
  return *out ? kOk : kNotFound;
}

uint32_t cLoomProject::LoadPriority() const {
  const cPropertySet* settings = Settings();
  return settings ? settings->ValueOrDefault<uint32_t>(Hash("LoadPriority"), 0u) : 0u;
}

bool cLoomProject::HasPatch(const cString& name) const {
  return HasPatch(Hash(name));
}

int cLoomProject::GetPatch(uint32_t hash, cPropertySet** out) const {
  auto it = mPatches.find(hash);
  if (it == mPatches.end())
    return kNotFound;
  *out = it->second;
  return kOk;
}

int cLoomProject::GetPatch(const cString& name, cPropertySet** out) const {
  return GetPatch(Hash(name), out);
}

bool cLoomProject::HasQueryDef(const cString& name) const {
  return HasQueryDef(Hash(name));
}

// A miss gives -1 here, where GetPatch gives kNotFound; compare with kOk rather than with one
// failure code.
int cLoomProject::GetQueryDef(uint32_t hash, cPropertySet** out) const {
  auto it = mQueryDefs.find(hash);
  if (it == mQueryDefs.end())
    return -1;
  *out = it->second;
  return kOk;
}

int cLoomProject::GetQueryDef(const cString& name, cPropertySet** out) const {
  return GetQueryDef(Hash(name), out);
}

int cLoomProject::AddPatch(cPropertySet& patch) {
  const uint32_t playerType = patch.Value<uint32_t>(Hash("PlayerType"));
  const tVariant& name = patch.Value(Hash("Name"));
  const uint32_t key = name.AsUnsigned();
  // A query definition may share its name with a patch; the caller keeps a refused set.
  tPatchMap& target = playerType == Hash("QueryDef") ? mQueryDefs : mPatches;
  // The check comes before the name is recorded, so a refused set leaves the maps and the unhasher
  // unchanged.
  if (target.count(key))
    return kAlreadyPresent;
  if (name.Kind() == kVariantString && !cUnhasher::IsDefined(key))
    cUnhasher::Insert(name.Text(), key);
  target.emplace(key, &patch);
  return kOk;
}

namespace {
// Finds a set by address with a linear search. The 0 for a miss can also be a real key, as the
// empty name hashes to 0, so callers compare the stored pointer again.
uint32_t KeyOf(const cLoomProject::tPatchMap& map, const cPropertySet& set) {
  for (const auto& entry : map)
    if (entry.second == &set)
      return entry.first;
  return 0;
}
} // namespace

int cLoomProject::DeletePatch(uint32_t hash) {
  auto it = mPatches.find(hash);
  if (it == mPatches.end())
    return kNotFound;
  // A patch being renamed is filed under both names: every entry goes, the patch once.
  std::unique_ptr<cPropertySet> patch(it->second);
  // The patch is held until the function returns: its sounds must be gone before it is destroyed,
  // and its name is still read after the loop.
  for (auto entry = mPatches.begin(); entry != mPatches.end();) {
    if (entry->second != patch.get()) {
      ++entry;
      continue;
    }
    if (cLoomSoundSystem::mpInstance)
      cLoomSoundSystem::mpInstance->RemoveSoundsForPatch(entry->first);
    entry = mPatches.erase(entry);
  }
  const tVariant& name = patch->Value(Hash("Name"));
  if (name.Kind() == kVariantString)
    cUnhasher::Delete(name.AsUnsigned());
  return kOk;
}

int cLoomProject::DeletePatch(const cString& name) {
  return DeletePatch(Hash(name));
}

// After kOk the reference passed in is dangling, because the set has been destroyed.
int cLoomProject::DeletePatch(cPropertySet& patch) {
  const uint32_t key = KeyOf(mPatches, patch);
  return mPatches.count(key) && mPatches[key] == &patch ? DeletePatch(key) : kNotFound;
}

int cLoomProject::DeleteQueryDef(uint32_t hash) {
  auto it = mQueryDefs.find(hash);
  if (it == mQueryDefs.end())
    return kNotFound;
  // The name lives inside the set, so it is used before the delete.
  const tVariant& name = it->second->Value(Hash("Name"));
  if (name.Kind() == kVariantString)
    cUnhasher::Delete(name.AsUnsigned());
  delete it->second;
  mQueryDefs.erase(it);
  return kOk;
}

int cLoomProject::DeleteQueryDef(const cString& name) {
  return DeleteQueryDef(Hash(name));
}

int cLoomProject::DeleteQueryDef(cPropertySet& queryDef) {
  const uint32_t key = KeyOf(mQueryDefs, queryDef);
  return mQueryDefs.count(key) && mQueryDefs[key] == &queryDef ? DeleteQueryDef(key) : kNotFound;
}

// Files the patch under the new key as well, so both names resolve until HandleRenamePatch_End
// drops the old one. From "A" to "B" the keys go from A to A and B, then to B. If old and new are
// the same, kOk is returned and nothing is added.
int cLoomProject::HandleRenamePatch_Start(const tVariant& oldName, const tVariant& newName) {
  auto it = mPatches.find(oldName.AsUnsigned());
  if (it == mPatches.end())
    return kNotFound;
  auto taken = mPatches.find(newName.AsUnsigned());
  if (taken != mPatches.end())
    return taken->second == it->second ? kOk : kAlreadyPresent; // another patch keeps its name
  mPatches.emplace(newName.AsUnsigned(), it->second);
  return kOk;
}

int cLoomProject::HandleRenamePatch_End(const tVariant& oldName, const tVariant& newName) {
  auto it = mPatches.find(oldName.AsUnsigned());
  auto renamed = mPatches.find(newName.AsUnsigned());
  // Only a second entry of the same patch goes; the patch's last entry stays.
  if (it == mPatches.end() || it == renamed || renamed == mPatches.end() || renamed->second != it->second)
    return kNotFound;
  mPatches.erase(it);
  return kOk;
}

// The set reduces a patch in mid-rename to one pointer, so it is deleted once. Sounds are not
// told, so they have to be removed beforehand, as cLoomSoundSystem::RemoveProject does.
void cLoomProject::Clear() {
  std::set<cPropertySet*> patches;
  for (auto& entry : mPatches)
    patches.insert(entry.second);
  mPatches.clear();
  for (cPropertySet* patch : patches)
    delete patch;
  // Renaming does not touch this map, so it needs no such filtering.
  for (auto& entry : mQueryDefs)
    delete entry.second;
  mQueryDefs.clear();
}

int cLoomProject::Read(cIReader&) {
  return kOk;
}

} // namespace Loom
