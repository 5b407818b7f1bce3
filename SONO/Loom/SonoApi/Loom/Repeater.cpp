/*
 * Starts a child sound repeatedly from the update list, with a wait between the starts. Play fixes
 * the number of repeats and joins the list; Update then measures the time since its last call,
 * counts the wait down and starts the child when it has run out. When no repeats remain and the
 * child has fallen silent, Update calls Stop, which also leaves the list.
 */
#include "Repeater.h"

#include "CriticalSection.h"
#include "Hash.h"
#include "LoomStatus.h"
#include "Utility.h"

namespace Loom {

cRepeater::tClock cRepeater::msClock = nullptr;

void cRepeater::SetClock(tClock clock) {
  msClock = clock;
}

uint32_t cRepeater::Clock() {
  return msClock ? msClock() : cTime::SystemTime();
}

cRepeater::~cRepeater() {
  RemoveFromUpdateList();
}

int cRepeater::Play(int64_t mixTime) {
  // A disabled repeater acts as a plain sound and passes the call on once.
  if (!mEnabled)
    return cSound::Play(mixTime);
  if (!mpChild)
    return kNotFound; // nothing to repeat: not started
  mRemainingRepeats = mRepeatsMin;
  const uint32_t spread = mRepeatsMax > mRepeatsMin ? mRepeatsMax - mRepeatsMin : mRepeatsMin - mRepeatsMax;
  // The upper bound is left out: a minimum of 2 and a maximum of 5 give a spread of 3, so 2 to 4
  // repeats. The test for zero keeps the modulo valid.
  if (mRandomRepeats && spread > 0)
    mRemainingRepeats += Rand() % spread;
  if (mImmediate) {
    SetUpInterval();
  } else {
    mLastUpdate = Clock();
    mRemainingInterval = 0;
  }
  if (!mOnUpdateList)
    AddToUpdateList();
  mPlaying = true;
  return kOk;
}

int cRepeater::SetUpInterval() {
  mLastUpdate = Clock();
  mRemainingInterval = mIntervalMin;
  // Without a range above the minimum the wait is the minimum itself, which also avoids a modulo
  // by zero.
  if (mRandomInterval && mIntervalMax > mIntervalMin)
    mRemainingInterval += Rand() % (mIntervalMax - mIntervalMin);
  return kOk;
}

int cRepeater::Update() {
  const uint32_t clock = Clock();
  // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 milliseconds.
  const uint32_t elapsed = clock - mLastUpdate; // the millisecond clock wraps every 49 days
  mLastUpdate = clock;
  if (!mPlaying)
    return kOk;
  if (mRemainingRepeats == 0) {
    // The last repeat may play to its end before the repeater stops itself.
    if (mpChild && mpChild->IsPlaying())
      return kOk;
    return Stop(0);
  }
  if (elapsed < mRemainingInterval) {
    // mLastUpdate has moved on, so the elapsed time must come off here: 500 left after 16
    // milliseconds becomes 484.
    mRemainingInterval -= elapsed;
    return kOk;
  }
  cAutoCriticalSection lock(&GlobalCriticalSection());
  if (!mInfinite)
    --mRemainingRepeats;
  // A child that is still playing is not restarted, though the repeat has been counted. The -1
  // asks for a start at the current mix time.
  if (mpChild && !mpChild->IsPlaying())
    mpChild->Play(-1);
  return SetUpInterval();
}

int cRepeater::Stop(int64_t mixTime) {
  RemoveFromUpdateList();
  if (mpChild)
    mpChild->Stop(mixTime);
  mPlaying = false;
  return kOk;
}

int cRepeater::Pause() {
  return Stop(0);
}

int cRepeater::Kill() {
  return Stop(0);
}

int cRepeater::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kIntervalMin = Hash("IntervalMin");
  static const uint32_t kIntervalMax = Hash("IntervalMax");
  static const uint32_t kRepeatsMin = Hash("RepeatsMin");
  static const uint32_t kRepeatsMax = Hash("RepeatsMax");
  static const uint32_t kRandomInterval = Hash("RandomInterval");
  static const uint32_t kRandomRepeats = Hash("RandomRepeats");
  static const uint32_t kImmediate = Hash("Immediate");
  static const uint32_t kInfinite = Hash("Infinite");
  if (key != kIntervalMin && key != kIntervalMax && key != kRepeatsMin && key != kRepeatsMax &&
      key != kRandomInterval && key != kRandomRepeats && key != kImmediate && key != kInfinite)
    return cSound::HandleParameterChange(key, value, propagate);
  // An undefined value is replaced by the default for the key, if the table has one.
  const tVariant copy = ValueOrDefault(key, value);
  if (key == kIntervalMin) {
    mIntervalMin = copy.AsUnsigned();
    // A minimum of 1500 over a maximum of 1000 lifts the maximum to 1500, so the range is never
    // inverted from this side.
    if (mIntervalMin >= mIntervalMax)
      mIntervalMax = mIntervalMin;
  } else if (key == kIntervalMax) {
    mIntervalMax = copy.AsUnsigned();
  } else if (key == kRepeatsMin) {
    mRepeatsMin = copy.AsUnsigned();
  } else if (key == kRepeatsMax) {
    mRepeatsMax = copy.AsUnsigned();
  } else if (key == kRandomInterval) {
    mRandomInterval = copy.AsBool();
  } else if (key == kRandomRepeats) {
    mRandomRepeats = copy.AsBool();
  } else if (key == kImmediate) {
    mImmediate = copy.AsBool();
  } else {
    mInfinite = copy.AsBool();
  }
  return kOk;
}

} // namespace Loom
