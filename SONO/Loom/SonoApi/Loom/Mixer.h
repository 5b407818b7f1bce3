#pragma once
#include <cstdint>
#include <map>

#include "Sound.h"

namespace Loom {

// Plays its list of sounds together; passes controllers to all of them; optional mutual exclusion.
class cMixer : public cSound {
public:
  bool IsPlaying() const override;
  void ForgetSound(const cIPatchHolder* gone) override;
  int SetControllerValue(const uint32_t& controller, const float& value, bool propagate) override;
  int Reset() override;
  int ResetControllerValue(const uint32_t& controller, bool propagate) override;
  int OnEndSetPatch() override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;

  // Stops the other children when mutual exclusion is on and sound is not the one that played last.
  virtual int HandleMutualExclusion(cSound* sound, int64_t mixTime);
  // -1 when the child has no channel.
  int GetMidiChannel(const cISound& sound, uint32_t& channel) const;
  int SetMidiChannel(const cISound& sound, uint32_t channel);

  bool MutualExclusionEnabled() const { return mMutualExclusion; }

private:
  std::map<const cISound*, uint32_t> mMidiChannels;
  bool mMutualExclusion = false;
  cSound* mpLastExclusive = nullptr;
};

} // namespace Loom
