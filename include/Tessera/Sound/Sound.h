#pragma once

#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/SoundEventSink.h>

namespace tsr {

class SoundVolumeSnapshot;

// The global sound state: whether an output device exists, whether sound is
// enabled, and one volume per kind of sound. Changes are signalled only when
// the hardware is there.
class Sound : public FrameworkSingleton, public EventSourceT<SoundEventSink> {
public:
  // Whether the machine has a working audio output device.
  using HardwareProbe = bool (*)();

  static constexpr float c_DefaultVolume = 0.7f;

  static Sound& Instance();
  static bool IsSoundAvailableImpl();
  // The probe an instance made without one asks; tests replace it.
  static HardwareProbe& InstanceProbe();

  explicit Sound(HardwareProbe probe = InstanceProbe());
  ~Sound() override = default;

  bool IsSoundHardwareAvailable() const { return m_hardware; }
  bool IsSoundEnabled() const { return m_hardware && m_enabled; }
  float GetVolume(e_SoundVolume kind) const;
  // Clamped to 0..1; a value that is not a number is ignored.
  void SetVolume(e_SoundVolume kind, float value);
  void EnableSound(bool enabled);
  RefCounterPtr<SoundVolumeSnapshot> CreateVolumeSnapshot();

private:
  bool m_hardware;
  bool m_enabled = true;
  float m_volumes[e_SoundVolume_Count] = {0.0f, 0.0f, 0.0f};
};

// The sound messages' log stream "sound-debug" for a new record of the kind.
inline DebugLogStream& SoundLogStream(int kind) {
  return DebugLog::Record("sound-debug", kind);
}

} // namespace tsr
