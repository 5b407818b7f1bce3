#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "LoomString.h"
#include "PatchHolder.h"
#include "SharedPtr.h"
#include "Update.h"
#include "UpdateList.h"

namespace Loom {

class cIAudioRenderer;
class cIReader;
class cLoomProject;
class cSound;

// The sound graph's owner: loaded projects, one player per patch, the update list and the defaults.
class cLoomSoundSystem : public cIUpdate {
public:
  using tFactory = cIPatchHolder* (*)();
  using tProjectList = std::vector<std::pair<cString, std::unique_ptr<cLoomProject>>>;

  static int Init();
  static int Shutdown();
  static cLoomSoundSystem* mpInstance;
  static int64_t GlobalMixTime();
  // Registered kinds take the place of the built-in ones (test players).
  static void RegisterPlayerType(uint32_t playerType, tFactory factory);
  static void UnregisterPlayerType(uint32_t playerType);

  int SetRenderer(cIAudioRenderer* renderer);
  cIAudioRenderer* Renderer() const { return mpRenderer; }
  int StartCallbacks();
  int StopCallbacks_DoesNotLock();

  // One pass of the update list, once per block pulled by the output.
  int Update() override;

  // Parses a project document; one that does not parse is reported and not added.
  int AddProject(const cString& name, cIReader& reader);
  // Replaces the project added under path by the document read from that file; 2 when it does not open.
  int AddProject(const cString& path);
  // Takes a project that is already built.
  int AddProject(const cString& name, cLoomProject* project);
  int FindProject(const cString& name, cLoomProject** out) const;
  bool ProjectIsLoaded(const cString& name) const;
  int RemoveProject(const cLoomProject* project);
  int RemoveProject(const cString& name);
  int RemoveAllProjects();
  const tProjectList& Projects() const { return mProjects; }

  bool PatchExists(uint32_t hash) const;
  bool PatchExists(const cString& name) const;
  int GetPatch(uint32_t hash, cPropertySet** out) const;
  int GetPatch(const cString& name, cPropertySet** out) const;
  int GetQueryDef(uint32_t hash, cPropertySet** out) const;

  int ConstructPatchHolder(uint32_t playerType, cIPatchHolder** out);
  int CreateInstance(uint32_t hash, cIPatchHolder** out);
  int CreateInstance(const cString& name, cIPatchHolder** out);
  int RegisterSound(uint32_t hash, cIPatchHolder* holder);
  // kGraphCycle when the patch reaches itself while its graph is built; nothing is registered then.
  int CreateSound(uint32_t hash, cIPatchHolder** out);
  int GetPatchHolder(uint32_t hash, cIPatchHolder** out);
  int GetPatchHolder(const tVariant& name, cIPatchHolder** out) {
    return GetPatchHolder(name.AsUnsigned(), out);
  }
  int GetSound(uint32_t hash, cSound** out);
  int GetSound(const tVariant& name, cSound** out) { return GetSound(name.AsUnsigned(), out); }
  bool IsRegistered(uint32_t hash) const { return mSounds.count(hash) != 0; }
  int LoadProjects();
  int RemoveSoundsForPatch(uint32_t hash);
  int RemoveSoundsForProject(const cLoomProject& project);
  int ClearAllSounds();
  int KillAllSounds();

  int HandleRenamePatch_Start(const tVariant& oldName, const tVariant& newName);
  int HandleRenamePatch_End(const tVariant& oldName, const tVariant& newName);
  int KludgeSetupVstChain(cIPatchHolder& holder, cPropertySet& patch);

  static bool IsControllerId(uint32_t hash);
  const cPropertySet& Defaults() const { return *mDefaults; }
  cUpdateList& UpdateList() { return mUpdateList; }

private:
  cLoomSoundSystem();
  ~cLoomSoundSystem() override;
  cLoomSoundSystem(const cLoomSoundSystem&) = delete;
  cLoomSoundSystem& operator=(const cLoomSoundSystem&) = delete;
  void FillDefaults();
  // Destroys the holders that no key names any more, after every sound has dropped its links to them.
  void ReleaseSounds(std::vector<cSharedPtr<cIPatchHolder>>& gone);

  std::map<uint32_t, cSharedPtr<cIPatchHolder>> mSounds;
  cIAudioRenderer* mpRenderer = nullptr;
  tProjectList mProjects;
  cUpdateList mUpdateList;
  std::unique_ptr<cPropertySet> mDefaults;
  std::set<uint32_t> mBuilding; // patches whose graph is being built
  uint32_t mCyclesFound = 0;
  static std::map<uint32_t, tFactory>& Factories();
};

} // namespace Loom
