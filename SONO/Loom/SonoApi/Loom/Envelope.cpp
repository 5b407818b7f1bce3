/*
 * Shapes the volume of a child sound with a level that climbs during the attack, holds, and falls
 * during the release. Play and Stop only set the phase and the slope; Update moves the level by
 * the mix time elapsed and pushes the result to the child. When the level reaches 0, or the
 * release is too short, the child is killed and its volume restored.
 */
#include "Envelope.h"

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"

namespace Loom {

namespace {
const uint32_t kVolume = Hash("Volume");
constexpr double kFramesPerMs = 44.1;
constexpr double kShortestRelease = 20.0; // ms; shorter releases cut at once
} // namespace

int cEnvelope::Play(int64_t mixTime) {
  if (mEnabled && mpChild) {
    // A repeated Play leaves a running attack or sustain alone; during a release it starts a new
    // attack from level 0.
    if (mpChild->IsPlaying() && (mPhase == kAttack || mPhase == kSustain))
      return kOk;
    mPhase = kAttack;
    mLevel = 0.0;
    mAccumulatedControllerValues[kVolume] = tVariant(0.0f);
    mRate = mAttack > 0.0 ? 1.0 / mAttack : 1.0;
    mLastUpdate = cLoomSoundSystem::GlobalMixTime();
    if (!mOnUpdateList)
      AddToUpdateList();
  }
  return cSound::Play(mixTime);
}

int cEnvelope::Update() {
  if (!mEnabled || !mpChild)
    return kOk;
  if (!mpChild->IsPlaying()) {
    mPhase = kIdle;
    mLevel = 1.0;
    return kOk;
  }
  if (mPhase == kIdle)
    mPhase = kAttack;
  const int64_t now = cLoomSoundSystem::GlobalMixTime();
  const int64_t elapsed = now - mLastUpdate;
  // Refreshed during sustain too, so that the first step of a release does not count the whole
  // sustain as elapsed.
  mLastUpdate = now;
  // mRate is level per millisecond. With an attack of 100 the rate is 0.01, so 441 frames (10 ms)
  // add 0.1.
  mLevel += static_cast<double>(elapsed) * mRate / kFramesPerMs;
  if (mPhase == kAttack) {
    if (mLevel >= 1.0) {
      mLevel = 1.0;
      mPhase = kSustain;
      mRate = 0.0;
    }
  } else if (mPhase == kRelease) {
    if (mLevel <= 0.0)
      return KillAndResetChild();
  } else {
    return kOk;
  }
  return UpdateChildSound();
}

int cEnvelope::UpdateChildSound() {
  AccumulateControllerChange(kVolume);
  HandleControllerChange(kVolume);
  float volume = 1.0f;
  if (GetAccumulatedControllerValue(kVolume, volume) != kOk)
    volume = 1.0f;
  if (mpChild)
    mpChild->SetControllerValue(kVolume, volume, true);
  return kOk;
}

int cEnvelope::AccumulateControllerChange(uint32_t controller) {
  if (controller != kVolume || !mEnabled)
    return cSound::AccumulateControllerChange(controller);
  float external = 1.0f;
  // The level is squared before it scales the volume: level 0.5 gives 0.25.
  const double squared = mLevel * mLevel;
  const double volume = GetExternalControllerValue(kVolume, external) == kOk ? squared * external : squared;
  mAccumulatedControllerValues[kVolume] = tVariant(static_cast<float>(volume));
  return kOk;
}

int cEnvelope::Stop(int64_t mixTime) {
  if (!mEnabled || !mpChild)
    return cSound::Stop(mixTime);
  if (mRelease < kShortestRelease)
    return KillAndResetChild();
  if (mRelease > 0.0)
    mRate = -1.0 / mRelease;
  mPhase = kRelease;
  return kOk;
}

int cEnvelope::KillAndResetChild() {
  // Comes first because it sets the level to 1, so that UpdateChildSound hands the child its full
  // volume again.
  Kill();
  UpdateChildSound();
  mLevel = 1.0;
  mAccumulatedControllerValues[kVolume] = tVariant(1.0f);
  return kOk;
}

int cEnvelope::Kill() {
  mPhase = kIdle;
  RemoveFromUpdateList();
  cSound::Kill();
  mLevel = 1.0;
  return kOk;
}

int cEnvelope::Pause() {
  if (mEnabled)
    return Stop(0);
  return cSound::Pause();
}

int cEnvelope::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kAttackKey = Hash("Attack");
  static const uint32_t kReleaseKey = Hash("Release");
  static const uint32_t kEnabledKey = Hash("Enabled");
  if (key != kAttackKey && key != kReleaseKey && key != kEnabledKey)
    return cSound::HandleParameterChange(key, value, propagate);
  const tVariant copy = ValueOrDefault(key, value);
  // A new attack or release time counts from the next Play or Stop; a ramp already running keeps
  // its slope.
  if (key == kAttackKey) {
    mAttack = copy.AsFloat();
    return kOk;
  }
  if (key == kReleaseKey) {
    mRelease = copy.AsFloat();
    return kOk;
  }
  if (!IsPlaying())
    mPhase = kIdle;
  else if (mPhase == kRelease)
    KillAndResetChild();
  else {
    mPhase = kSustain;
    mLevel = 1.0;
    mRate = 0.0;
  }
  return cSound::HandleParameterChange(key, value, propagate);
}

} // namespace Loom
