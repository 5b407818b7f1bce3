#pragma once
#include <cstdint>

#include "Sound.h"

namespace Loom {

// Attack and release on the volume of the designated child, in milliseconds of mix time.
class cEnvelope : public cSound {
public:
  enum tPhase : int32_t { kIdle = 0, kAttack = 1, kSustain = 3, kRelease = 4 };

  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Pause() override;
  int Kill() override;
  int Update() override;
  int AccumulateControllerChange(uint32_t controller) override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;

  int UpdateChildSound();
  int KillAndResetChild();

  tPhase Phase() const { return mPhase; }
  double Level() const { return mLevel; }

private:
  double mAttack = 1.0;
  double mRelease = 1.0;
  int64_t mLastUpdate = 0;
  tPhase mPhase = kIdle;
  double mLevel = 0.0;
  double mRate = 0.0;
};

} // namespace Loom
