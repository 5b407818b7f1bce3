#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SoundEventSink.h>

namespace tsr {

// The three volumes of a sound state at one moment.
class SoundVolumeSnapshot : public RefCounter {
public:
  explicit SoundVolumeSnapshot(Sound& sound);
  ~SoundVolumeSnapshot() override = default;

  // Sets the saved volumes back, sound effects first.
  void Restore();

private:
  Sound& m_sound;
  float m_volumes[e_SoundVolume_Count];
};

} // namespace tsr
