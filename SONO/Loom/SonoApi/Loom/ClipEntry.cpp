/*
 * Works out when a clip on a track's timeline next starts and stops, as global mix times, and
 * hands those times to the clip's sound. Play and Stop set the pending restart and the requested
 * stop; SetUp turns them and the loop bounds into a next start, offset and stop; Update, called
 * repeatedly, moves the timeline position along, passes due times to the sound and calls SetUp
 * again once an occurrence has begun. In start times -1 means none, in stop times 0 means none.
 * The handed values remember what the sound was last told, so the same time is not sent twice.
 */
#include "ClipEntry.h"

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "MixTime.h"
#include "Sound.h"
#include "TrackPlayer.h"

namespace Loom {

using MixTime::Before;

namespace {
int64_t Now() {
  return cLoomSoundSystem::GlobalMixTime();
}
// Saturates instead of wrapping, so a distance too long for 32 bits reads as never reached.
uint32_t Sum(uint64_t value) {
  return value >= kNoPosition ? kNoPosition : static_cast<uint32_t>(value);
}
} // namespace

// With playAtTime false, Update holds the start back until its time has come and then plays with
// -1 instead of a mix time.
void cClipEntry::SetSound(cSound* sound, bool playAtTime) {
  mpSound = sound;
  mPlayAtTime = playAtTime;
}

// A clip without a start key never gets a play time here; SetUp can still give it a stop, counted
// from now.
void cClipEntry::GetTimeLineInfoFromPatch(const cPropertySet& patch) {
  static const uint32_t kStart = Hash("TimeLineStartPosition");
  static const uint32_t kEnd = Hash("TimeLineEndPosition");
  mHasStart = patch.count(kStart) != 0;
  mHasEnd = patch.count(kEnd) != 0;
  mClipStart = mHasStart ? patch.Value<uint32_t>(kStart) : kNoPosition;
  mClipEnd = mHasEnd ? patch.Value<uint32_t>(kEnd) : kNoPosition;
}

bool cClipEntry::TrackIsPlaying() const {
  return mpTrack->IsOnUpdateList();
}

// Past the loop end, or without a loop, the distance is a plain subtraction and a target behind is
// never met. A restart that comes before the target changes the path: r frames to the restart,
// then on from mPlayFrom. With from 100, to 500, a restart in 50 frames and mPlayFrom 400, the
// result is 50 + 100 = 150, not 400.
uint32_t cClipEntry::TimeFromTo(uint32_t from, uint32_t to, bool ignorePendingRestart) const {
  if (!mLoopEnabled || from > mLoopEnd)
    return to < from ? kNoPosition : to - from;
  if (to > mLoopEnd)
    return kNoPosition;
  const bool restart = mPendingPlayTime != -1;
  const uint64_t r = restart ? MixTime::Frames(Now(), mPendingPlayTime) : 0;
  if (to >= from) {
    uint64_t d = to - from;
    if (restart && d > r && !ignorePendingRestart) {
      if (to >= mPlayFrom)
        d = r + (to - mPlayFrom);
      else if (mPlayFrom < mLoopEnd && to >= mLoopStart)
        d = r + (mLoopEnd - mPlayFrom) + (to - mLoopStart);
      else
        return kNoPosition;
    }
    return Sum(d);
  }
  // The timeline wraps once at the loop end; a position before the loop start is never met again.
  if (to < mLoopStart)
    return kNoPosition;
  // From 900 to 200 in a loop from 100 to 1000, this gives 100 frames to the loop end plus 100
  // from the loop start, 200 in all.
  uint64_t d = static_cast<uint64_t>(mLoopEnd - from) + (to - mLoopStart);
  if (restart && d > r) {
    if (mPlayFrom >= mLoopEnd)
      return kNoPosition;
    d = to >= mPlayFrom ? r + (to - mPlayFrom) : r + (mLoopEnd - mPlayFrom) + (to - mLoopStart);
  }
  return Sum(d);
}

// Only a start strictly ahead of p counts outside the loop, so a p exactly on the clip start
// yields kNoPosition; SetUp tests for a position inside the clip itself.
uint32_t cClipEntry::NextStartPosition(uint32_t p) const {
  if (!mLoopEnabled || p >= mLoopEnd)
    return p < mClipStart ? mClipStart : kNoPosition;
  if (mClipEnd <= mLoopStart && p > mClipStart)
    return kNoPosition; // before the loop and passed
  if (p < mClipStart)
    return mClipStart < mLoopEnd ? mClipStart : kNoPosition;
  if (mLoopStart > mClipStart)
    return mLoopStart; // entered in the middle at the loop start
  return mClipStart < mLoopEnd ? mClipStart : kNoPosition;
}

int cClipEntry::SetUp() {
  const int64_t now = Now();
  mllNextPlayTime = -1;
  if (mRecordedStart != -1 && mRecordedStart <= now && mRecordedStop > now && mPendingPlayTime != -1 &&
      mPendingPlayTime < mRecordedStop) {
    // A restart of the track ends the occurrence that plays.
    if (mpSound)
      mpSound->Stop(mPendingPlayTime);
    // Clearing both stop times lets Update hand over the next computed stop even if it equals the
    // one handed before.
    mNextStopTime = 0;
    mHandedStop = 0;
    mRecordedStop = mPendingPlayTime;
  }
  // A start still in the future is withdrawn from the sound, because the schedule below may move
  // it; -1 frees Update to hand over a new one.
  if (mHandedStart != -1 && mHandedStart > now) {
    if (mpSound)
      mpSound->Cancel();
    mHandedStart = -1; // nothing is pending at the sound any more
  }
  if (mLoopEnabled && mCurrentPosition < mLoopEnd && mClipStart >= mLoopEnd)
    return kOk; // never plays while the loop runs

  // The timeline position where the next occurrence is entered; the length up to the stop is
  // measured from it.
  uint32_t s = 0;
  if (mHasStart) {
    const uint32_t p = NextStartPosition(mCurrentPosition);
    s = p;
    // The current position only leads to a start while the track is running; otherwise the pending
    // restart alone can give one.
    if (p != kNoPosition && TrackIsPlaying()) {
      const uint32_t d = TimeFromTo(mCurrentPosition, p, false);
      if (d != kNoPosition) {
        mllNextPlayTime = now + d;
        mPlayOffset = p - mClipStart;
      }
    }
    if (mPendingPlayTime != -1) {
      if (mPlayFrom == kNoPosition)
        mPlayFrom = mTimeLineStart;
      const bool insideClip = mClipStart <= mPlayFrom && mPlayFrom < mClipEnd;
      // A restart inside the clip enters it at mPlayFrom, so the offset is nonzero: clip start 300
      // and mPlayFrom 400 give an offset of 100.
      const uint32_t q =
          Before(mllNextPlayTime, mPendingPlayTime) || insideClip ? mPlayFrom : NextStartPosition(mPlayFrom);
      s = q;
      if (q == kNoPosition) {
        mllNextPlayTime = -1;
      } else {
        const uint32_t d = TimeFromTo(mPlayFrom, q, true);
        const int64_t at = MixTime::Add(mPendingPlayTime, d);
        // The start after the restart replaces the one found from the current position unless that
        // one comes earlier.
        if (d != kNoPosition && !Before(mllNextPlayTime, at)) {
          mllNextPlayTime = at;
          mPlayOffset = q - mClipStart;
          mHandedStart = 0; // a rescheduled start counts as long past
        }
      }
    }
  }
  if (!mHasEnd)
    return kOk;
  if (!(mllNextPlayTime == -1 && mHasStart)) {
    uint32_t length = mClipEnd > s ? mClipEnd - s : 0;
    // The loop end cuts the occurrence short: entered at 200, with clip end 1200 and loop end
    // 1000, it lasts 800 frames.
    if (mLoopEnabled && mClipEnd > mLoopEnd)
      length = mLoopEnd > s ? mLoopEnd - s : 0;
    mNextStopTime = MixTime::Add(mHasStart ? mllNextPlayTime : now, length);
    // An occurrence that begins before the restart must not run past it.
    if (Before(mllNextPlayTime, mPendingPlayTime) && Before(mPendingPlayTime, mNextStopTime))
      mNextStopTime = mPendingPlayTime;
  }
  mStopPosition = static_cast<uint32_t>(static_cast<uint64_t>(mNextStopTime) -
                                        static_cast<uint64_t>(mllNextPlayTime) + s);
  return kOk;
}

int cClipEntry::Update() {
  const int64_t now = Now();
  const uint32_t elapsed = MixTime::Frames(mLastUpdate, now);
  mLastUpdate = now;
  if (mRequestedStop != 0 && now > mRequestedStop)
    mRequestedStop = 0;
  if (mPendingPlayTime != -1 && now >= mPendingPlayTime) {
    // Once the restart is due, the frames by which this update is late count as already played
    // from the restart position.
    const uint32_t from = mPlayFrom == kNoPosition ? mTimeLineStart : mPlayFrom;
    mCurrentPosition = MixTime::Move(from, now - mPendingPlayTime);
    mPendingPlayTime = -1;
  } else {
    mCurrentPosition = cTrackPlayer::Advance(mCurrentPosition, elapsed, mLoopEnabled, mLoopStart, mLoopEnd);
  }
  if (!mpSound)
    return kOk;

  // The stop goes to the sound only after the start was handed over and its time has come; a clip
  // without a start position does not wait.
  const bool started = mHandedStart != -1 && !Before(now, mllNextPlayTime);
  if ((started || !mHasStart) && mNextStopTime != 0 && mNextStopTime != mHandedStop) {
    mpSound->Stop(mNextStopTime);
    mHandedStop = mNextStopTime;
    mRecordedStop = mNextStopTime;
    mRecordedStopPosition = mStopPosition;
    mRecordedStart = mHandedStart;
  }
  if (mllNextPlayTime == -1)
    return kOk;
  // A clip that is not started at its exact time waits until that time has come.
  const bool due = mPlayAtTime || mllNextPlayTime <= now;
  // A new start is handed over only when the previous one has come, so it cannot displace a start
  // still pending at the sound.
  if ((mHandedStart == -1 || now >= mHandedStart) && mllNextPlayTime != mHandedStart && due) {
    // A stop requested at or before this start suppresses it.
    if (mRequestedStop == 0 || mllNextPlayTime < mRequestedStop) {
      mpSound->SetPendingPlayPosition(mPlayOffset);
      if (mllNextPlayTime < now)
        mllNextPlayTime = now; // a late start plays at once
      mpSound->Play(mPlayAtTime ? mllNextPlayTime : -1);
      mHandedStart = mllNextPlayTime;
      if (mllNextPlayTime == now) {
        mRecordedStart = now;
        mRecordedStartPosition = mStopPosition;
      }
    }
  }
  if (mllNextPlayTime == mHandedStart && mNextStopTime == mHandedStop && now > mHandedStart)
    SetUp(); // started: schedule the next occurrence
  return kOk;
}

int cClipEntry::Play(int64_t mixTime) {
  // Drops a stop that would suppress the new start: after Stop(5000), Play(5000) still plays.
  if (mRequestedStop != 0 && mRequestedStop >= mixTime)
    mRequestedStop = 0;
  mPendingPlayTime = mixTime;
  // Keeps the idle time of a halted track from counting as elapsed frames in the next Update.
  if (!TrackIsPlaying())
    mLastUpdate = Now();
  return SetUp();
}

// Moves times only towards the earlier: a stop later than the one already handed over leaves that
// one in force. Starts at or after mixTime are cancelled at the sound and dropped from the
// schedule.
int cClipEntry::Stop(int64_t mixTime) {
  mRequestedStop = mixTime;
  // A stop time of 0 is none, that is later than any time.
  if (mpSound && (mHandedStop == 0 || mixTime < mHandedStop)) {
    mpSound->Stop(mixTime);
    mHandedStop = mixTime;
  }
  if (mpSound && mHandedStart != -1 && mixTime <= mHandedStart)
    mpSound->Cancel();
  if (mNextStopTime == 0 || mixTime < mNextStopTime)
    mNextStopTime = mixTime;
  if (mllNextPlayTime != -1 && mixTime <= mllNextPlayTime)
    mllNextPlayTime = -1;
  if (mRecordedStop != -1 && mixTime < mRecordedStop)
    mRecordedStop = mixTime;
  return kOk;
}

} // namespace Loom
