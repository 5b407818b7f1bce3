#pragma once
#include <cstdint>
#include <map>

#include "LoomString.h"

namespace Loom {

class cPropertySet;
class cIReader;
class tVariant;

// One loaded project: its patches and query definitions, keyed by name hash.
class cLoomProject {
public:
  using tPatchMap = std::map<uint32_t, cPropertySet*>;

  cLoomProject() = default;
  virtual ~cLoomProject();
  cLoomProject(const cLoomProject&) = delete;
  cLoomProject& operator=(const cLoomProject&) = delete;

  const cString& Name() const { return mName; }
  void SetName(const cString& name) { mName = name; }
  void SetProjectFolder(const cString& folder);
  const cString& ProjectFolder() const { return mProjectFolder; }
  const cString& ResourceFolder() const { return mResourceFolder; }

  cPropertySet* Settings() const;
  int GetProjectSettings(cPropertySet** out) const;
  uint32_t LoadPriority() const;
  // Written into the settings; nothing without settings.
  void SetLoadPriority(uint32_t priority);

  bool HasPatch(uint32_t hash) const { return mPatches.count(hash) != 0; }
  bool HasPatch(const cString& name) const;
  int GetPatch(uint32_t hash, cPropertySet** out) const;
  int GetPatch(const cString& name, cPropertySet** out) const;
  bool HasQueryDef(uint32_t hash) const { return mQueryDefs.count(hash) != 0; }
  bool HasQueryDef(const cString& name) const;
  int GetQueryDef(uint32_t hash, cPropertySet** out) const;
  int GetQueryDef(const cString& name, cPropertySet** out) const;

  // Takes the patch on 0; 9 (and the caller keeps it) when its name is already present.
  int AddPatch(cPropertySet& patch);
  // Unregisters the patch's sound and its name, then destroys it; 2 when the project lacks it.
  int DeletePatch(uint32_t hash);
  int DeletePatch(const cString& name);
  int DeletePatch(cPropertySet& patch);
  int DeleteQueryDef(uint32_t hash);
  int DeleteQueryDef(const cString& name);
  int DeleteQueryDef(cPropertySet& queryDef);
  int HandleRenamePatch_Start(const tVariant& oldName, const tVariant& newName);
  int HandleRenamePatch_End(const tVariant& oldName, const tVariant& newName);
  void Clear();
  // Documents are read by the project reader; this does nothing.
  int Read(cIReader& reader);

  const tPatchMap& Patches() const { return mPatches; }
  const tPatchMap& QueryDefs() const { return mQueryDefs; }

private:
  cString mName;
  cString mProjectFolder;
  cString mResourceFolder;
  tPatchMap mPatches;
  tPatchMap mQueryDefs;
};

} // namespace Loom
