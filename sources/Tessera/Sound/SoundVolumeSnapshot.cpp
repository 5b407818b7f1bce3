/*
 * Copies every volume of a Sound when constructed; Restore writes them back through SetVolume, so
 * sinks hear only of those that differ.
 */
#include <Tessera/Sound/Sound.h>
#include <Tessera/Sound/SoundVolumeSnapshot.h>

namespace tsr {

SoundVolumeSnapshot::SoundVolumeSnapshot(Sound& sound) : m_sound(sound) {
  for (int kind = 0; kind < e_SoundVolume_Count; ++kind)
    m_volumes[kind] = sound.GetVolume(static_cast<e_SoundVolume>(kind));
}

void SoundVolumeSnapshot::Restore() {
  for (int kind = 0; kind < e_SoundVolume_Count; ++kind)
    m_sound.SetVolume(static_cast<e_SoundVolume>(kind), m_volumes[kind]);
}

} // namespace tsr
