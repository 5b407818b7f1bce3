/*
 * Runs a group of tracks as one timeline, handing them its bounds and loop and scaling its volume
 * by a fade level. Play resets the level and joins the update list; Fade starts a ramp that Update
 * advances against the global mix clock. A Stop that is already due becomes a fade-out ending in
 * Kill. The level acts through the volume controller: ApplyVolume sets it again, and
 * AccumulateControllerChange multiplies in the squared level.
 */
#include "Arrangement.h"

#include <algorithm>

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "PatchUtil.h"
#include "SyncSystem.h"
#include "SyncUtil.h"
#include "TrackPlayer.h"

namespace Loom {

namespace {
const uint32_t kVolume = Hash("Volume");
const uint32_t kStartKey = Hash("TimeLineStartPosition");
const uint32_t kEndKey = Hash("TimeLineEndPosition");
const uint32_t kLoopStartKey = Hash("TimeLineLoopStartPosition");
const uint32_t kLoopEndKey = Hash("TimeLineLoopEndPosition");
const uint32_t kLoopEnabledKey = Hash("TimeLineLoopEnabled");
const uint32_t kCurrentClip = Hash("CurrentClip");
constexpr double kFramesPerMs = 44.1;

int64_t Now() {
  return cLoomSoundSystem::GlobalMixTime();
}
} // namespace

cArrangement::cArrangement() {
  mpArgumentList = &mArguments;
}

cArrangement::~cArrangement() {
  // The update list must not keep a pointer to a destroyed object.
  RemoveFromUpdateList();
}

int cArrangement::GetArgumentList(cPropertySet** out) {
  *out = &mArguments;
  return kOk;
}

void cArrangement::ApplyVolume() {
  float external = 1.0f;
  if (GetExternalControllerValue(kVolume, external) != kOk)
    external = 1.0f;
  SetControllerValue(kVolume, external, true);
}

int cArrangement::AccumulateControllerChange(uint32_t controller) {
  // At full level there is nothing to scale, so the mixer's own handling is enough.
  if (controller != kVolume || mLevel == 1.0)
    return cMixer::AccumulateControllerChange(controller);
  float external = 1.0f;
  if (GetExternalControllerValue(kVolume, external) != kOk)
    external = 1.0f;
  // The square of the level is applied: halfway through a fade, 0.5 leaves a quarter of the
  // external volume.
  mAccumulatedControllerValues[kVolume] = tVariant(external * static_cast<float>(mLevelSquared));
  return kOk;
}

int cArrangement::Fade(float milliseconds, bool killAtEnd, bool fadeOut, int64_t startTime) {
  // A fade shorter than a frame completes at the next update.
  const double frames = std::max(1.0, static_cast<double>(milliseconds) * kFramesPerMs);
  mFadeOut = fadeOut;
  mStartLevel = fadeOut ? 1.0 : 0.0;
  mLevel = mStartLevel;
  // 1000 ms are 44100 frames. The lower limit of 1 also keeps a fade time of 0 from dividing by
  // zero here and in Update.
  mFadeFrames = frames;
  mRate = (fadeOut ? -1.0 : 1.0) / frames;
  mLevelSquared = mLevel * mLevel;
  mKillAtEnd = killAtEnd;
  // A start time of -1 means now. With a later one the starting level holds until the clock passes
  // it, so a fade-in stays silent up to then.
  mFadeStart = startTime == -1 ? Now() : startTime;
  ApplyVolume();
  if (!mOnUpdateList)
    AddToUpdateList();
  return kOk;
}

int cArrangement::Update() {
  const int64_t now = Now();
  // A nonzero rate marks a running fade; its size is not used here, as the level is worked out
  // from the clock.
  if (mRate != 0.0 && now > mFadeStart) {
    // The ramp's share gone so far, so that the level reaches its end exactly after the fade's frames.
    const double gone = static_cast<double>(now - mFadeStart) / mFadeFrames;
    // Computed from the start level each time, so rounding does not build up over updates. A
    // fade-out of 44100 frames has gone 0.25 after 11025 frames, which leaves level 0.75.
    double level = mFadeOut ? mStartLevel - gone : mStartLevel + gone;
    bool finished = false;
    if (mFadeOut && level <= 0.0) {
      level = 0.0;
      finished = true;
    } else if (!mFadeOut && level >= 1.0) {
      level = 1.0;
      finished = true;
    }
    mLevel = level;
    mLevelSquared = level * level;
    if (finished) {
      // Marks the fade as over, so later updates skip the ramp and the object can leave the update
      // list.
      mRate = 0.0;
      mFadeStart = 0;
    }
    ApplyVolume();
    // Comes after ApplyVolume, so the final level is set before the sound is killed.
    if (finished && mKillAtEnd)
      Kill();
  }
  // A running fade keeps the object listed even when nothing plays, since only Update can finish
  // it.
  if (!IsPlaying() && mRate == 0.0)
    RemoveFromUpdateList();
  return kOk;
}

int cArrangement::Play(int64_t mixTime) {
  // Drops any earlier fade and restores full level before the mixer starts; otherwise a replay
  // after a fade-out would begin silent.
  mLevel = 1.0;
  mLevelSquared = 1.0;
  mRate = 0.0;
  mFadeStart = 0;
  ApplyVolume();
  const int status = cMixer::Play(mixTime);
  mpArgumentList = &mArguments; // a parent does not take the event's numbers away
  if (status == kOk && !mOnUpdateList)
    AddToUpdateList();
  return status;
}

int cArrangement::Stop(int64_t mixTime) {
  static const uint32_t kFadeTime = Hash("MasterModeFadeTime");
  // A stop in the future is left to the mixer. One that is due fades out over the clip's or
  // patch's fade time and then kills; with no such value the time is 0 and the fade lasts one
  // frame.
  if (mixTime > Now())
    return cMixer::Stop(mixTime);
  return Fade(static_cast<float>(ClipOrPatchValue(kFadeTime)), true, true, mixTime);
}

uint32_t cArrangement::ClipOrPatchValue(uint32_t key) const {
  uint32_t value = mpPatch ? mpPatch->ValueOrDefault<uint32_t>(key, 0u) : 0u;
  if (mpCurrentClip && mpCurrentClip->count(key))
    value = mpCurrentClip->Value<uint32_t>(key);
  return value;
}

int cArrangement::Kill() {
  static const uint32_t kName = Hash("Name");
  if (!IsPlaying())
    cMixer::SetCurrentPosition(0);
  if (mpPatch)
    cSyncSystem::CurrentArrangementListRemove(mpPatch->Value(kName));
  // Kill can come from outside during a fade, so the object is taken off the list here too.
  RemoveFromUpdateList();
  return cMixer::Kill();
}

// This setter and the four below only store the value; tracks see it at the next
// UpdateChildPositions.
int cArrangement::SetTimeLineStartPosition(uint32_t position) {
  mTimeLineStart = position;
  return kOk;
}
int cArrangement::SetTimeLineEndPosition(uint32_t position) {
  mTimeLineEnd = position;
  return kOk;
}
int cArrangement::SetTimeLineLoopStartPosition(uint32_t position) {
  mLoopStart = position;
  return kOk;
}
int cArrangement::SetTimeLineLoopEndPosition(uint32_t position) {
  mLoopEnd = position;
  return kOk;
}
int cArrangement::SetTimeLineLoopEnabled(bool enabled) {
  mLoopEnabled = enabled;
  return kOk;
}

int cArrangement::UpdateChildPositions() {
  for (cSound* child : mChildren) {
    // A child may wrap the actual sound, so one level is unwrapped before the type test. Children
    // that are not track players are left alone.
    cSound* sound = child->Child() ? child->Child() : child;
    if (cTrackPlayer* track = dynamic_cast<cTrackPlayer*>(sound)) {
      track->SetTimeLineStartPosition(mTimeLineStart);
      track->SetTimeLineEndPosition(mTimeLineEnd);
      track->SetTimeLineLoopStartPosition(mLoopStart);
      track->SetTimeLineLoopEndPosition(mLoopEnd);
      track->SetTimeLineLoopStartEnabled(mLoopEnabled);
    }
  }
  return kOk;
}

int cArrangement::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kIgnored[] = {Hash("TempoEnabled"), Hash("TimeUnitsType"), Hash("Tempo")};
  // Sync and tempo keys are accepted but not passed on to the mixer.
  if (SyncUtil::IsSyncPropertyKey(key) ||
      std::find(std::begin(kIgnored), std::end(kIgnored), key) != std::end(kIgnored))
    return kOk;
  if (key == kCurrentClip) {
    // A zero value means no clip, so ClipOrPatchValue falls back to the arrangement's patch.
    mpCurrentClip = value.AsUnsigned() ? PatchUtil::Patch(value) : nullptr;
    return kOk;
  }
  if (key != kStartKey && key != kEndKey && key != kLoopStartKey && key != kLoopEndKey &&
      key != kLoopEnabledKey)
    return cMixer::HandleParameterChange(key, value, propagate);
  const tVariant copy = ValueOrDefault(key, value);
  if (key == kStartKey)
    mTimeLineStart = copy.AsUnsigned();
  else if (key == kEndKey)
    mTimeLineEnd = copy.AsUnsigned();
  else if (key == kLoopStartKey)
    mLoopStart = copy.AsUnsigned();
  else if (key == kLoopEndKey)
    mLoopEnd = copy.AsUnsigned();
  else
    mLoopEnabled = copy.AsBool();
  // While a patch is being set, its keys can arrive one by one; OnEndSetPatch then hands the
  // tracks the complete set once.
  if (propagate && !mSettingPatch)
    UpdateChildPositions();
  return kOk;
}

int cArrangement::OnEndSetPatch() {
  cMixer::OnEndSetPatch();
  return UpdateChildPositions();
}

} // namespace Loom
