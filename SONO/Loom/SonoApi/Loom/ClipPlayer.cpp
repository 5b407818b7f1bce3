/*
 * Plays a region of an arrangement by passing the clip's start, end and loop settings to it as
 * parameter changes and then starting it. The arrangement is looked up when the resource name is
 * set, so that must happen before Play. Stop, Fade, Reset and the position and playing queries are
 * forwarded to it, and without an arrangement those that return a status give kNotFound. The
 * arrangement is held by plain pointer, which ForgetSound clears.
 */
#include "ClipPlayer.h"

#include <algorithm>

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "PatchUtil.h"
#include "SyncSystem.h"
#include "SyncUtil.h"

namespace Loom {

// Both pointers go together, since the patch pointer was obtained from the arrangement and must
// not outlive it.
void cClipPlayer::ForgetSound(const cIPatchHolder* gone) {
  cSound::ForgetSound(gone);
  if (mpArrangement == gone) {
    mpArrangement = nullptr;
    mpArrangementPatch = nullptr;
  }
}

namespace {
const uint32_t kResourceName = Hash("ResourceName");
const uint32_t kResourceStart = Hash("ResourceStartPosition");
const uint32_t kResourceEnd = Hash("ResourceEndPosition");
const uint32_t kResourceLoopStart = Hash("ResourceLoopStartPosition");
const uint32_t kResourceLoopEnd = Hash("ResourceLoopEndPosition");
const uint32_t kTimeLineStart = Hash("TimeLineStartPosition");
const uint32_t kTimeLineEnd = Hash("TimeLineEndPosition");
const uint32_t kTimeLineLoopStart = Hash("TimeLineLoopStartPosition");
const uint32_t kTimeLineLoopEnd = Hash("TimeLineLoopEndPosition");
const uint32_t kTimeLineLoopEnabled = Hash("TimeLineLoopEnabled");
} // namespace

cClipPlayer::cClipPlayer() {
  mEnabled = true;
}

// The clip's own patch wins over the defaults table; with neither, the result is an empty variant.
tVariant cClipPlayer::ClipValue(uint32_t key) const {
  if (mpPatch && mpPatch->count(key))
    return mpPatch->Value(key);
  const cPropertySet* defaults = DefaultsTable();
  return defaults ? defaults->Value(key) : tVariant();
}

int cClipPlayer::OnStartSetPatch(const cPropertySet& patch) {
  // The arrangement is known before the other properties arrive.
  auto it = patch.find(kResourceName);
  // Called even when the patch has no name, so the arrangement of an earlier patch is let go.
  HandleParameterChange(kResourceName, it == patch.end() ? tVariant() : it->second, false);
  return cSound::OnStartSetPatch(patch);
}

int cClipPlayer::OnEndSetPatch() {
  return cSound::OnEndSetPatch();
}

// Sync and timeline keys are accepted without action. Play reads TimeLineLoopStartPosition and
// TimeLineLoopEnabled from the patch, so a change to them reaches the arrangement at the next
// Play.
int cClipPlayer::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kIgnored[] = {Hash("Tempo"),      Hash("TempoEnabled"), Hash("Height"),
                                      Hash("RowNumber"),  kTimeLineStart,       kTimeLineEnd,
                                      kTimeLineLoopStart, kTimeLineLoopEnd,     kTimeLineLoopEnabled};
  if (key == kResourceName) {
    // Cleared before the lookup, so a name of 0 or an absent sound system leaves the clip with no
    // arrangement.
    mpArrangement = nullptr;
    mpArrangementPatch = nullptr;
    if (value.AsUnsigned() && cLoomSoundSystem::mpInstance)
      cLoomSoundSystem::mpInstance->GetSound(value.AsUnsigned(), &mpArrangement);
    if (mpArrangement)
      mpArrangementPatch = mpArrangement->Patch();
    return kOk;
  }
  if (SyncUtil::IsSyncPropertyKey(key) ||
      std::find(std::begin(kIgnored), std::end(kIgnored), key) != std::end(kIgnored))
    return kOk;
  if (cLoomSoundSystem::IsControllerId(key))
    return HandleControllerChange(key);
  return cSound::HandleParameterChange(key, value, propagate);
}

int cClipPlayer::Play(int64_t mixTime) {
  static const uint32_t kSyncEnabled = Hash("SourceModeSyncEnabled");
  static const uint32_t kCurrentClip = Hash("CurrentClip");
  static const uint32_t kName = Hash("Name");
  // Only an untimed play goes through the sync system; a play with a mix time starts the
  // arrangement directly, even with sync enabled.
  if (mixTime == -1 && mpPatch && mpPatch->ValueOrDefault<bool>(kSyncEnabled, false))
    return cSyncSystem::Play(*this, -1);
  if (!mpArrangement)
    return kNotFound;
  mPlaying = true;
  cSound& arrangement = *mpArrangement;
  arrangement.HandleParameterChange(kCurrentClip, mpPatch ? mpPatch->Value(kName) : tVariant(0u), false);
  // The region of the resource becomes the arrangement's own timeline range.
  arrangement.HandleParameterChange(kTimeLineStart, ClipValue(kResourceStart), false);
  arrangement.HandleParameterChange(kTimeLineEnd, ClipValue(kResourceEnd), false);
  // The loop start is the timeline value, else the resource loop start, else the region start.
  // With a region start of 1000 and a resource loop start of 2000 it is 2000, unless the patch
  // sets a timeline loop start.
  tVariant loopStart = ClipValue(kResourceStart);
  if (mpPatch && mpPatch->count(kTimeLineLoopStart))
    loopStart = mpPatch->Value(kTimeLineLoopStart);
  else if (mpPatch && mpPatch->count(kResourceLoopStart))
    loopStart = mpPatch->Value(kResourceLoopStart);
  arrangement.HandleParameterChange(kTimeLineLoopStart, loopStart, false);
  // Without a loop end of its own in the patch, the loop runs to the end of the region.
  arrangement.HandleParameterChange(kTimeLineLoopEnd,
                                    mpPatch && mpPatch->count(kResourceLoopEnd)
                                        ? mpPatch->Value(kResourceLoopEnd)
                                        : ClipValue(kResourceEnd),
                                    false);
  // Sent last and with propagate true, when the range and loop bounds are already in place.
  arrangement.HandleParameterChange(kTimeLineLoopEnabled, ClipValue(kTimeLineLoopEnabled), true);
  arrangement.SetPendingPlayPosition(ClipValue(kResourceStart).AsUnsigned());
  return arrangement.Play(mixTime);
}

// mPlaying falls at the call, even for a stop time that lies ahead, while IsPlaying goes by the
// arrangement.
int cClipPlayer::Stop(int64_t mixTime) {
  mPlaying = false;
  return mpArrangement ? mpArrangement->Stop(mixTime) : kNotFound;
}

int cClipPlayer::Fade(float milliseconds, bool killAtEnd, bool fadeOut, int64_t startTime) {
  return mpArrangement ? mpArrangement->Fade(milliseconds, killAtEnd, fadeOut, startTime) : kNotFound;
}

bool cClipPlayer::IsPlaying() const {
  return mpArrangement && mpArrangement->IsPlaying();
}

int cClipPlayer::GetCurrentPosition(uint32_t& position) const {
  // Gives the caller a defined position of 0 when there is no arrangement.
  position = 0;
  return mpArrangement ? mpArrangement->GetCurrentPosition(position) : kNotFound;
}

int cClipPlayer::Reset() {
  return mpArrangement ? mpArrangement->Reset() : kNotFound;
}

} // namespace Loom
