#pragma once
#include <cstdint>
#include <list>

#include "Variant.h"

namespace Loom {

class cSound;

// One current arrangement clip: the clip's name, its arrangement's name and the clip player.
struct tArrangementListEntry {
  tArrangementListEntry(const tVariant& name, cSound* sound, const tVariant& resourceName)
      : mName(name), mResourceName(resourceName), mpSound(sound) {}
  tArrangementListEntry(const tArrangementListEntry&) = default;
  tArrangementListEntry& operator=(const tArrangementListEntry&) = default;

  tVariant mName;
  tVariant mResourceName;
  cSound* mpSound;
};

// Starts music clips on the grid of the music that plays and lets the old music leave.
class cSyncSystem {
public:
  using tList = std::list<tArrangementListEntry>;
  enum tPosition : int32_t { kFront = 1, kBack = 2 };

  static int Init();
  static int Shutdown();
  static int Play(cSound& clip, int64_t mixTime);
  static int StopAll(int64_t mixTime);
  static int Update();
  static tVariant SyncSource();
  static int CurrentArrangementListAdd(const tVariant& name, int64_t mixTime, tPosition position);
  static int CurrentArrangementListRemove(const tVariant& name);
  static bool CurrentArrangementListContains(uint32_t name, bool alsoResources);
  static int CurrentArrangementListClear();

  static tList mArrangementList;
  static tList mUnisonList;
  static tList mStoppingList;
  static cSyncSystem* mpInstance;
};

} // namespace Loom
