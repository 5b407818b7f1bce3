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

class cLoomProject;
class cSound;

// The sound graph's owner: loaded projects, one player per patch, the update list and the defaults.
class cLoomSoundSystem : public cIUpdate {
public:
  using tFactory = cIPatchHolder* (*)();

  static int Init();
  static int Shutdown();
  static cLoomSoundSystem* mpInstance;
  static int64_t GlobalMixTime();
  // Player kinds by "PlayerType" hash; the loop box is built in.
  static void RegisterPlayerType(uint32_t playerType, tFactory factory);

  // One pass of the update list, once per block pulled by the output.
  int Update() override;

  // Takes the project; projects of load priority 0 are searched first, in the order added.
  int AddProject(const cString& name, cLoomProject* project);
  int RemoveAllProjects();
  bool PatchExists(uint32_t hash) const;
  int GetPatch(uint32_t hash, cPropertySet** out) const;

  int ConstructPatchHolder(uint32_t playerType, cIPatchHolder** out);
  int CreateInstance(uint32_t hash, cIPatchHolder** out);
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
  int RemoveSoundsForPatch(uint32_t hash);
  int ClearAllSounds();

  static bool IsControllerId(uint32_t hash);
  const cPropertySet& Defaults() const { return *mDefaults; }
  cUpdateList& UpdateList() { return mUpdateList; }

private:
  cLoomSoundSystem();
  ~cLoomSoundSystem() override;
  cLoomSoundSystem(const cLoomSoundSystem&) = delete;
  cLoomSoundSystem& operator=(const cLoomSoundSystem&) = delete;
  void FillDefaults();

  std::map<uint32_t, cSharedPtr<cIPatchHolder>> mSounds;
  std::vector<std::pair<cString, std::unique_ptr<cLoomProject>>> mProjects;
  cUpdateList mUpdateList;
  std::unique_ptr<cPropertySet> mDefaults;
  std::set<uint32_t> mBuilding; // patches whose graph is being built
  uint32_t mCyclesFound = 0;
  static std::map<uint32_t, tFactory>& Factories();
};

} // namespace Loom
