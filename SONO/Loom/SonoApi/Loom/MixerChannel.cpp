/*
 * Combines a channel's own patch levels with the values from above, using a different rule for
 * each kind of controller, and stores the result among the accumulated values. Starting a channel
 * first gives a parent mixer the chance to stop its siblings.
 */
#include "MixerChannel.h"

#include "Hash.h"
#include "LoomStatus.h"
#include "Mixer.h"
#include "WaveSource.h"

namespace Loom {

int cMixerChannel::Play(int64_t mixTime) {
  // The exclusion acts at the time the channel starts.
  const int64_t start = mixTime == -1 ? LoomMix::cGlobalMixTime::mllGlobalMixTime : mixTime;
  if (cMixer* mixer = dynamic_cast<cMixer*>(mpParent))
    mixer->HandleMutualExclusion(this, start);
  return cSound::Play(mixTime);
}

int cMixerChannel::AccumulateControllerChange(uint32_t controller) {
  static const uint32_t kPan = Hash("Pan");
  static const uint32_t kVolume = Hash("Volume");
  static const uint32_t kMute = Hash("Mute");
  static const uint32_t kSolo = Hash("Solo");
  static const uint32_t kSendLevel0 = Hash("SendLevel0");
  static const uint32_t kSendLevel9 = Hash("SendLevel9");
  static const uint32_t kSends[] = {
      kSendLevel0,        Hash("SendLevel1"), Hash("SendLevel2"), Hash("SendLevel3"), Hash("SendLevel4"),
      Hash("SendLevel5"), Hash("SendLevel6"), Hash("SendLevel7"), Hash("SendLevel8"), kSendLevel9};
  float external = 0.0f;
  const bool hasExternal = GetExternalControllerValue(controller, external) == kOk;
  float own = 0.0f;
  const bool hasOwn = GetPatchProperty(controller, own) == kOk;

  bool isGain = controller == kVolume;
  for (uint32_t send : kSends)
    isGain = isGain || controller == send;

  float result = 0.0f;
  // Pan adds offsets around the centre 0.5: own 0.75 with external 0.25 gives 0.5. The sum is not
  // clamped.
  if (controller == kPan) {
    const float e = hasExternal ? external : 0.5f;
    result = hasOwn ? own - 0.5f + e : e;
  } else if (isGain) {
    // Gains multiply, with 1.0 for a missing external value: own 0.5 and external 0.5 give 0.25.
    const float e = hasExternal ? external : 1.0f;
    result = hasOwn ? own * e : e;
  } else if (controller == kMute) {
    // The patch's own mute wins over the external one, the reverse of solo below; with neither,
    // 1.0 is stored.
    result = hasOwn ? own : hasExternal ? external : 1.0f;
  } else if (controller == kSolo) {
    // With no solo value from either side the entry is removed, so an earlier one does not linger.
    if (!hasExternal && !hasOwn) {
      mAccumulatedControllerValues.erase(controller);
      return kOk;
    }
    result = hasExternal ? external : own;
  } else {
    return kOk;
  }
  mAccumulatedControllerValues[controller] = tVariant(result);
  return kOk;
}

} // namespace Loom
