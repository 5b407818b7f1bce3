/*
 * Gives the child a random volume and pan before each play. The ranges arrive through
 * HandleParameterChange and are kept in members; Play draws from them first and then calls
 * cSound::Play, so the new values are set before playing begins.
 */
#include "Randomizer.h"

#include "Hash.h"
#include "LoomStatus.h"
#include "Utility.h"

namespace Loom {

int cRandomizer::Play(int64_t mixTime) {
  static const uint32_t kVolume = Hash("Volume");
  static const uint32_t kPan = Hash("Pan");
  // Playing while disabled does not reset the child, which keeps the values drawn by an earlier
  // play.
  if (!mEnabled)
    return cSound::Play(mixTime);
  if (!mpChild)
    return kNotFound;
  // The range 1.0 to 1.0 means no variation and leaves the child's volume alone, while 0.8 to 1.0
  // draws a new value on each play. For pan the neutral value is 0.5.
  if (mVolumeMin != 1.0 || mVolumeMax != 1.0)
    mpChild->SetControllerValue(kVolume, static_cast<float>(Rand(mVolumeMin, mVolumeMax)), true);
  if (mPanMin != 0.5 || mPanMax != 0.5)
    mpChild->SetControllerValue(kPan, static_cast<float>(Rand(mPanMin, mPanMax)), true);
  return cSound::Play(mixTime);
}

int cRandomizer::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kVolumeMin = Hash("VolumeVaryMin");
  static const uint32_t kVolumeMax = Hash("VolumeVaryMax");
  static const uint32_t kPanMin = Hash("PanVaryMin");
  static const uint32_t kPanMax = Hash("PanVaryMax");
  static const uint32_t kPitchMin = Hash("PitchVaryMin");
  static const uint32_t kPitchMax = Hash("PitchVaryMax");
  // The pitch keys are in this test so that they end here and are not passed on to cSound. For all
  // six keys propagate has no effect.
  if (key != kVolumeMin && key != kVolumeMax && key != kPanMin && key != kPanMax && key != kPitchMin &&
      key != kPitchMax)
    return cSound::HandleParameterChange(key, value, propagate);
  const tVariant copy = ValueOrDefault(key, value);
  const double v = copy.AsFloat();
  if (key == kVolumeMin)
    mVolumeMin = v;
  else if (key == kVolumeMax)
    mVolumeMax = v;
  else if (key == kPanMin)
    mPanMin = v;
  else if (key == kPanMax)
    mPanMax = v;
  // Pitch variation is taken and not applied.
  return kOk;
}

} // namespace Loom
