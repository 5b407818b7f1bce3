/*
 * Keeps the volumes and the sound switch, and signals changes to its sinks, such as
 * SonoSoundEngine. Without hardware, values are still stored but no signal goes out.
 */
#include <Tessera/Sound/Sound.h>
#include <Tessera/Sound/SoundVolumeSnapshot.h>

#include <cmath>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(Sound)

Sound::HardwareProbe& Sound::InstanceProbe() {
  // Handed out by reference, so the default probe can be replaced by another.
  static HardwareProbe probe = &IsSoundAvailableImpl;
  return probe;
}

// A null probe counts as no hardware.
Sound::Sound(HardwareProbe probe) : m_hardware(probe && probe()) {
  if (m_hardware) {
    for (int kind = 0; kind < e_SoundVolume_Count; ++kind)
      SetVolume(static_cast<e_SoundVolume>(kind), c_DefaultVolume);
  } else {
    SoundLogStream(e_LogRecord_Error) << L"Sound hardware is not available.";
  }
}

float Sound::GetVolume(e_SoundVolume kind) const {
  return kind >= 0 && kind < e_SoundVolume_Count ? m_volumes[kind] : 0.0f;
}

void Sound::SetVolume(e_SoundVolume kind, float value) {
  // NaN is turned away here because both comparisons of the clamp below are false for it and would
  // let it through.
  if (kind < 0 || kind >= e_SoundVolume_Count || std::isnan(value))
    return;
  value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
  if (value == m_volumes[kind])
    return;
  // Stored before the signal, since sinks read the new value back through GetVolume.
  m_volumes[kind] = value;
  if (m_hardware)
    Signal(&SoundEventSink::OnSoundVolumeChanged, *this, kind);
}

void Sound::EnableSound(bool enabled) {
  if (enabled == m_enabled)
    return;
  m_enabled = enabled;
  if (m_hardware)
    Signal(&SoundEventSink::OnSoundEnabledStateChanged, *this);
}

RefCounterPtr<SoundVolumeSnapshot> Sound::CreateVolumeSnapshot() {
  return new SoundVolumeSnapshot(*this);
}

} // namespace tsr
