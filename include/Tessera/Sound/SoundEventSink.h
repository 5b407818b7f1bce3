#pragma once

namespace tsr {

class Sound;

// The three volumes of the sound state.
enum e_SoundVolume {
  e_SoundVolume_SoundEffects = 0,
  e_SoundVolume_Environments = 1,
  e_SoundVolume_Music = 2,
  e_SoundVolume_Count = 3,
};

// Listener of the global sound state.
class SoundEventSink {
public:
  virtual void OnSoundEnabledStateChanged(Sound& /*sound*/) {}
  virtual void OnSoundVolumeChanged(Sound& /*sound*/, e_SoundVolume /*kind*/) {}

protected:
  ~SoundEventSink() = default;
};

} // namespace tsr
