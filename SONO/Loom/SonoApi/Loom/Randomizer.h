#pragma once
#include "Sound.h"

namespace Loom {

// Gives its designated child a random volume and pan on every play.
class cRandomizer : public cSound {
public:
  int Play(int64_t mixTime) override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;

  double VolumeMin() const { return mVolumeMin; }
  double VolumeMax() const { return mVolumeMax; }
  double PanMin() const { return mPanMin; }
  double PanMax() const { return mPanMax; }

private:
  double mVolumeMin = 1.0;
  double mVolumeMax = 1.0;
  double mPanMin = 0.5;
  double mPanMax = 0.5;
};

} // namespace Loom
