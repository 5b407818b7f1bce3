#include "LoomProject.h"

#include "Hash.h"
#include "LoomStatus.h"
#include "PropertySet.h"
#include "Unhasher.h"

namespace Loom {

cLoomProject::~cLoomProject() { Clear(); }

void cLoomProject::SetProjectFolder(const cString& folder) {
  mProjectFolder = folder;
  mResourceFolder = cString(folder.str() + "Resources/");
}

cPropertySet* cLoomProject::Settings() const {
  auto it = mPatches.find(Hash("Project Settings"));
  return it == mPatches.end() ? nullptr : it->second;
}

int cLoomProject::GetProjectSettings(cPropertySet** out) const {
  *out = Settings();
  return *out ? kOk : kNotFound;
}

uint32_t cLoomProject::LoadPriority() const {
  const cPropertySet* settings = Settings();
  return settings ? settings->ValueOrDefault<uint32_t>(Hash("LoadPriority"), 0u) : 0u;
}

bool cLoomProject::HasPatch(const cString& name) const { return HasPatch(Hash(name)); }

int cLoomProject::GetPatch(uint32_t hash, cPropertySet** out) const {
  auto it = mPatches.find(hash);
  if (it == mPatches.end())
    return kNotFound;
  *out = it->second;
  return kOk;
}

int cLoomProject::GetPatch(const cString& name, cPropertySet** out) const { return GetPatch(Hash(name), out); }

bool cLoomProject::HasQueryDef(const cString& name) const { return HasQueryDef(Hash(name)); }

int cLoomProject::GetQueryDef(uint32_t hash, cPropertySet** out) const {
  auto it = mQueryDefs.find(hash);
  if (it == mQueryDefs.end())
    return -1;
  *out = it->second;
  return kOk;
}

int cLoomProject::GetQueryDef(const cString& name, cPropertySet** out) const { return GetQueryDef(Hash(name), out); }

int cLoomProject::AddPatch(cPropertySet& patch) {
  const uint32_t playerType = patch.Value<uint32_t>(Hash("PlayerType"));
  const tVariant& name = patch.Value(Hash("Name"));
  const uint32_t key = name.AsUnsigned();
  if (mPatches.count(key))
    return kAlreadyPresent;
  if (name.Kind() == kVariantString && !cUnhasher::IsDefined(key))
    cUnhasher::Insert(name.Text(), key);
  tPatchMap& target = playerType == Hash("QueryDef") ? mQueryDefs : mPatches;
  if (target.count(key))
    return kAlreadyPresent; // the caller keeps the set
  target.emplace(key, &patch);
  return kOk;
}

void cLoomProject::Clear() {
  for (auto& entry : mPatches)
    delete entry.second;
  for (auto& entry : mQueryDefs)
    delete entry.second;
  mPatches.clear();
  mQueryDefs.clear();
}

int cLoomProject::Read(cIReader&) { return kOk; }

} // namespace Loom
