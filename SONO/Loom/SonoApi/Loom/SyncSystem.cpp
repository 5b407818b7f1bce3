/*
 * Starts a music clip in time with the music already playing and decides what happens to that
 * music. Play asks SyncUtil for the start time and the sync mode, then joins the clip to the
 * current lists or stops what they hold. The lists are static and shared by all calls; the front
 * of mArrangementList is the sync source that SyncUtil measures against, so the order of entries
 * matters.
 */
#include "SyncSystem.h"

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "MixTime.h"
#include "PatchUtil.h"
#include "Sound.h"
#include "SyncUtil.h"

namespace Loom {

cSyncSystem::tList cSyncSystem::mArrangementList;
cSyncSystem::tList cSyncSystem::mUnisonList;
cSyncSystem::tList cSyncSystem::mStoppingList;
cSyncSystem* cSyncSystem::mpInstance = nullptr;

namespace {
const uint32_t kName = Hash("Name");
const uint32_t kResourceName = Hash("ResourceName");
constexpr uint32_t kUnison = 0x800F5602u; // "Unison"

// Gives null when there is no sound system or the name is 0, which is also what SyncSource returns
// for an empty list.
cSound* SoundNamed(const tVariant& name) {
  cSound* sound = nullptr;
  if (cLoomSoundSystem::mpInstance && name.AsUnsigned())
    cLoomSoundSystem::mpInstance->GetSound(name.AsUnsigned(), &sound);
  return sound;
}

const cPropertySet* PatchNamedBy(const cPropertySet* patch, uint32_t key) {
  return patch && patch->count(key) ? PatchUtil::Patch(patch->Value(key)) : nullptr;
}

// The patch's value of key, else the other's, else fallback.
tVariant FirstOf(const cPropertySet* first, const cPropertySet* second, uint32_t key,
                 const tVariant& fallback) {
  if (first && first->count(key))
    return first->Value(key);
  if (second && second->count(key))
    return second->Value(key);
  return fallback;
}

uint32_t PositionOrDefault(const cPropertySet& patch, uint32_t key) {
  if (patch.count(key))
    return patch.Value<uint32_t>(key);
  return cLoomSoundSystem::mpInstance ? cLoomSoundSystem::mpInstance->Defaults().Value<uint32_t>(key) : 0u;
}
} // namespace

int cSyncSystem::Init() {
  if (!mpInstance)
    mpInstance = new cSyncSystem;
  return kOk;
}

// Only the instance goes; the static lists keep their entries until CurrentArrangementListClear.
int cSyncSystem::Shutdown() {
  delete mpInstance;
  mpInstance = nullptr;
  return kOk;
}

tVariant cSyncSystem::SyncSource() {
  return mArrangementList.empty() ? tVariant(0u) : mArrangementList.front().mName;
}

bool cSyncSystem::CurrentArrangementListContains(uint32_t name, bool alsoResources) {
  for (const tList* list : {&mArrangementList, &mUnisonList})
    for (const tArrangementListEntry& entry : *list)
      if (entry.mName.AsUnsigned() == name || (alsoResources && entry.mResourceName.AsUnsigned() == name))
        return true;
  return false;
}

// The mix time is ignored. kFront makes the clip the new sync source, while kBack leaves a source
// that is already there in charge.
int cSyncSystem::CurrentArrangementListAdd(const tVariant& name, int64_t, tPosition position) {
  const cPropertySet* patch = PatchUtil::Patch(name);
  const tVariant resource = patch && patch->count(kResourceName) ? patch->Value(kResourceName) : tVariant(0u);
  const tArrangementListEntry entry(name, SoundNamed(name), resource);
  if (position == kFront)
    mArrangementList.push_front(entry);
  else
    mArrangementList.push_back(entry);
  return kOk;
}

// Removes the first match only, so a name that was added twice stays listed once.
int cSyncSystem::CurrentArrangementListRemove(const tVariant& name) {
  for (auto it = mArrangementList.begin(); it != mArrangementList.end(); ++it)
    if (it->mName.AsUnsigned() == name.AsUnsigned()) {
      mArrangementList.erase(it);
      return kOk;
    }
  return kNotFound;
}

int cSyncSystem::CurrentArrangementListClear() {
  mArrangementList.clear();
  mUnisonList.clear();
  return kOk;
}

int cSyncSystem::Update() {
  for (auto it = mStoppingList.begin(); it != mStoppingList.end(); ++it) {
    cSound* sound = SoundNamed(it->mName);
    if (!sound || !sound->IsPlaying()) {
      mStoppingList.erase(it);
      // The erase has invalidated the iterator, so the loop must end here; further finished
      // entries wait for later calls.
      break;
    }
  }
  return kOk;
}

int cSyncSystem::StopAll(int64_t mixTime) {
  static const uint32_t kStop = Hash("Stop");
  static const uint32_t kMode = Hash("MasterModeSyncSourceMode");
  static const uint32_t kFadeTime = Hash("MasterModeFadeTime");
  // Walks a copy, so the iteration stays valid even if stopping a sound changes the list.
  for (const tArrangementListEntry& entry : tList(mArrangementList)) {
    cSound* sound = SoundNamed(entry.mName);
    if (!sound)
      continue;
    const cPropertySet* clip = sound->Patch();
    const cPropertySet* arrangement = PatchUtil::Patch(entry.mResourceName);
    // The clip's own setting beats its arrangement's, and with neither the clip is stopped. A clip
    // left playing still drops out of the lists through the clear at the end.
    if (FirstOf(clip, arrangement, kMode, tVariant(kStop)).AsUnsigned() != kStop)
      continue; // left playing
    const uint32_t fade = FirstOf(clip, arrangement, kFadeTime, tVariant(0u)).AsUnsigned();
    if (fade)
      sound->Fade(static_cast<float>(fade), true, true, mixTime);
    else
      sound->Stop(mixTime);
  }
  for (const tArrangementListEntry& entry : tList(mUnisonList))
    if (cSound* sound = SoundNamed(entry.mName))
      sound->Stop(mixTime);
  return CurrentArrangementListClear();
}

int cSyncSystem::Play(cSound& clip, int64_t mixTime) {
  static const uint32_t kMode = Hash("SourceModeSyncSourceMode");
  static const uint32_t kRoundTrip = Hash("RoundTrip");
  static const uint32_t kFollow = Hash("Follow");
  static const uint32_t kFadeTime = Hash("SourceModeFadeTime");
  static const uint32_t kLoopEnabled = Hash("TimeLineLoopEnabled");
  static const uint32_t kStart = Hash("ResourceStartPosition");
  static const uint32_t kEnd = Hash("ResourceEndPosition");
  const cPropertySet* P = clip.Patch();
  if (!P)
    return kNotFound;
  const cPropertySet* R = PatchNamedBy(P, kResourceName);
  const int64_t now = cLoomSoundSystem::GlobalMixTime();
  // -1 means now. This value survives only if the list has entries but GetNextSyncTime finds no
  // playing source, since that call then leaves t alone.
  int64_t t = mixTime == -1 ? now : mixTime - 1;
  bool arrangementCurrent = false;
  bool clipCurrent = false;
  if (mArrangementList.empty()) {
    t = now;
  } else {
    arrangementCurrent = R && CurrentArrangementListContains(R->Value<uint32_t>(kName), true);
    clipCurrent = arrangementCurrent && CurrentArrangementListContains(P->Value<uint32_t>(kName), false);
    SyncUtil::GetNextSyncTime(*P, t);
  }
  std::vector<const cPropertySet*> chain;
  // The mode has to be read before the lists change, because the chain includes the patches of the
  // current sync source, which StopAll or an add at the front would replace.
  SyncUtil::GetOrderedPatchListForOverrides(*P, chain);
  const uint32_t mode = SyncUtil::SyncPropertyWithOverrides(kMode, chain).AsUnsigned();
  const tVariant name = P->Value(kName);
  // In the modes other than RoundTrip, Follow and Unison, the old music is told to stop at the
  // same t at which the new clip starts.
  if (!clipCurrent) {
    if (mode == kRoundTrip)
      CurrentArrangementListAdd(name, t, kFront);
    else if (mode == kFollow)
      CurrentArrangementListAdd(name, t, kBack);
    else if (mode != kUnison)
      StopAll(t);
    clip.Play(t);
  }
  // Fades in only when the arrangement was not already current, so a further clip of the same
  // arrangement enters at full level.
  if (!arrangementCurrent) {
    const uint32_t fade = FirstOf(P, R, kFadeTime, tVariant(0u)).AsUnsigned();
    if (fade)
      clip.Fade(static_cast<float>(fade), false, false, t);
  }
  // A clip that does not loop gets its stop scheduled right away: start 1000 and end 5000 stop it
  // 4000 after t. An end at or before the start gives length 0.
  if (!P->Value<bool>(kLoopEnabled)) {
    const uint32_t start = PositionOrDefault(*P, kStart);
    const uint32_t end = PositionOrDefault(*P, kEnd);
    clip.Stop(MixTime::Add(t, end > start ? end - start : 0));
  }
  // The replacing clip is listed only now, since StopAll above empties both lists and would have
  // dropped it. A unison clip goes to its own list and so never becomes the sync source.
  if (mode == kUnison)
    mUnisonList.push_back(tArrangementListEntry(name, &clip, R ? R->Value(kName) : tVariant(0u)));
  else if (mode != kRoundTrip && mode != kFollow)
    CurrentArrangementListAdd(name, t, kFront);
  return kOk;
}

} // namespace Loom
