/*
 * Holds a track's clips and timeline settings and offers the calls that play them. The timeline
 * values and the pending position are kept both here and in the clip entries, so a change must go
 * through the setters to keep the two alike. Positions are unsigned and count along the timeline,
 * while start and stop times are signed mix times; Play and Update turn one into the other.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ClipEntry.h"
#include "LoomStatus.h"
#include "Mixer.h"

namespace Loom {

class cBus;

// One track of an arrangement: follows the timeline and schedules its clips ahead of the mix.
class cTrackPlayer : public cMixer {
public:
  void ForgetSound(const cIPatchHolder* gone) override;
  cTrackPlayer() = default;
  ~cTrackPlayer() override;

  int SetPendingPlayPosition(uint32_t position) override;
  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Kill() override;
  int GetPeak(uint32_t channel, float& peak, bool reset) override;
  int SetControllerValue(const uint32_t& controller, const float& value, bool propagate) override;
  int ResetControllerValue(const uint32_t& controller, bool propagate) override;
  int ResetControllerValues() override;
  int Reset() override;
  int Update() override;
  int SetCurrentPosition(uint32_t position) override;
  int GetCurrentPosition(uint32_t& position) const override;
  using cMixer::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;
  int DoHandleInsertEffectsListChange(const cPropertySet& effects) override;

  int SetTimeLineStartPosition(uint32_t position);
  int SetTimeLineEndPosition(uint32_t position);
  int SetTimeLineLoopStartPosition(uint32_t position);
  int SetTimeLineLoopEndPosition(uint32_t position);
  int SetTimeLineLoopStartEnabled(bool enabled);
  int UpdateOrderedList();
  int ClearClipList();
  int FixState();
  int ClearInsertEffects();

  // A timeline position moved on by elapsed frames, wrapping at the loop end while the loop runs.
  static uint32_t Advance(uint32_t position, uint32_t elapsed, bool loopOn, uint32_t loopStart,
                          uint32_t loopEnd);

  const std::vector<std::unique_ptr<cClipEntry>>& ClipEntries() const { return mClipEntries; }
  uint32_t PendingPlayPosition() const { return mPendingPlayPosition; }
  uint32_t TimeLineStart() const { return mTimeLineStart; }
  uint32_t TimeLineEnd() const { return mTimeLineEnd; }
  uint32_t LoopStart() const { return mLoopStart; }
  uint32_t LoopEnd() const { return mLoopEnd; }
  bool LoopEnabled() const { return mLoopEnabled; }
  cBus* InsertBus() const { return mpInsertBus; }

private:
  template <class F> void ForEntries(F f) {
    for (auto& entry : mClipEntries)
      f(*entry);
  }
  // Stores value in field and hands it to every clip entry.
  template <class T> int SetForEntries(T& field, T value, void (cClipEntry::*set)(T)) {
    // The field keeps the value for entries that UpdateOrderedList creates later.
    field = value;
    ForEntries([value, set](cClipEntry& entry) { (entry.*set)(value); });
    return kOk;
  }

  // Owned here; an entry refers back to this track and must not outlive it.
  std::vector<std::unique_ptr<cClipEntry>> mClipEntries;
  // Mix time of the noted stop; 0 for none.
  int64_t mStopTime = 0;
  // Mix time from which the next Update counts elapsed frames; set by Update, and by Play when the
  // track is off the update list.
  int64_t mLastUpdateTime = 0;
  // Where the next start begins; kNoPosition stands for the timeline start.
  uint32_t mPendingPlayPosition = kNoPosition;
  // Valid as of mLastUpdateTime while the track runs.
  uint32_t mCurrentPosition = 0;
  uint32_t mTimeLineStart = 0;
  uint32_t mTimeLineEnd = kNoPosition;
  uint32_t mLoopStart = 0;
  uint32_t mLoopEnd = kNoPosition;
  bool mLoopEnabled = false;
  // Not owned; null while the track's own mixer takes the controller calls.
  cBus* mpInsertBus = nullptr;
};

} // namespace Loom
