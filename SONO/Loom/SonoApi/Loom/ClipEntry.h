#pragma once
#include <cstdint>

#include "LoomStatus.h"
#include "PropertySet.h"

namespace Loom {

class cSound;
class cTrackPlayer;

// The schedule of one clip on one track: the mix times of its next start and stop.
class cClipEntry {
public:
  explicit cClipEntry(cTrackPlayer& track) : mpTrack(&track) {}

  void SetSound(cSound* sound, bool playAtTime);
  cSound* Sound() const { return mpSound; }
  // The clip's start and end on the timeline; unset when the patch lacks them.
  void GetTimeLineInfoFromPatch(const cPropertySet& patch);
  int Play(int64_t mixTime);
  int Stop(int64_t mixTime);
  int Update();
  int SetUp();
  // Frames until the track's timeline, now at from, reaches to; kNoPosition when it never does.
  uint32_t TimeFromTo(uint32_t from, uint32_t to, bool ignorePendingRestart) const;

  void SetPlayFromPosition(uint32_t position) { mPlayFrom = position; }
  void SetTimeLineStart(uint32_t position) { mTimeLineStart = position; }
  void SetTimeLineEnd(uint32_t position) { mTimeLineEnd = position; }
  void SetLoopStart(uint32_t position) { mLoopStart = position; }
  void SetLoopEnd(uint32_t position) { mLoopEnd = position; }
  void SetLoopEnabled(bool enabled) { mLoopEnabled = enabled; }

  int64_t NextPlayTime() const { return mllNextPlayTime; }
  int64_t NextStopTime() const { return mNextStopTime; }
  uint32_t PlayOffset() const { return mPlayOffset; }
  uint32_t StopPosition() const { return mStopPosition; }
  int64_t HandedStartTime() const { return mHandedStart; }
  int64_t HandedStopTime() const { return mHandedStop; }
  uint32_t CurrentPosition() const { return mCurrentPosition; }
  uint32_t ClipStart() const { return mClipStart; }
  uint32_t ClipEnd() const { return mClipEnd; }

  int64_t mllNextPlayTime = -1;

private:
  // The timeline position at which the clip is next started or entered, from p; kNoPosition for none.
  uint32_t NextStartPosition(uint32_t p) const;
  bool TrackIsPlaying() const;

  uint32_t mPlayFrom = 0;
  bool mPlayAtTime = true;
  uint32_t mTimeLineStart = 0;
  uint32_t mTimeLineEnd = 0;
  uint32_t mLoopStart = 0;
  uint32_t mLoopEnd = 0;
  bool mLoopEnabled = false;
  uint32_t mClipStart = kNoPosition;
  uint32_t mClipEnd = kNoPosition;
  bool mHasStart = false;
  bool mHasEnd = false;
  cSound* mpSound = nullptr;
  cTrackPlayer* mpTrack;
  int64_t mNextStopTime = 0;
  uint32_t mPlayOffset = 0;
  uint32_t mStopPosition = 0;
  int64_t mHandedStart = -1;
  int64_t mHandedStop = 0;
  int64_t mRecordedStart = -1;
  uint32_t mRecordedStartPosition = 0;
  int64_t mRecordedStop = -1;
  uint32_t mRecordedStopPosition = 0;
  int64_t mRequestedStop = 0;
  int64_t mPendingPlayTime = -1;
  int64_t mLastUpdate = 0;
  uint32_t mCurrentPosition = 0;
};

} // namespace Loom
