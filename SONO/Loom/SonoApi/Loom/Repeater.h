#pragma once
#include <cstdint>

#include "Sound.h"

namespace Loom {

// Starts its designated child again and again: a given or random count, with given or random pauses.
class cRepeater : public cSound {
public:
  using tClock = uint32_t (*)();

  ~cRepeater() override;

  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Pause() override;
  int Kill() override;
  int Update() override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;

  int SetUpInterval();
  // The millisecond clock of all repeaters (the system clock unless replaced); null restores it.
  static void SetClock(tClock clock);

  uint32_t IntervalMin() const { return mIntervalMin; }
  uint32_t IntervalMax() const { return mIntervalMax; }
  uint32_t RemainingRepeats() const { return mRemainingRepeats; }
  uint32_t RemainingInterval() const { return mRemainingInterval; }

private:
  static uint32_t Clock();

  uint32_t mIntervalMin = 0;
  uint32_t mIntervalMax = 1000;
  uint32_t mRepeatsMin = 1;
  uint32_t mRepeatsMax = 1;
  bool mImmediate = false;
  bool mInfinite = false;
  bool mRandomRepeats = false;
  bool mRandomInterval = false;
  uint32_t mRemainingInterval = 0;
  uint32_t mRemainingRepeats = 0;
  uint32_t mLastUpdate = 0;
  static tClock msClock;
};

} // namespace Loom
