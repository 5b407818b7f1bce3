#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Sound/AudioParameters.h>
#include <Tessera/Sound/SoundEventSink.h>

#include <memory>

namespace tsr {

// Plays a stream of PCM chunks, each with its start time on the caller's
// clock, through one OpenAL source with two queued buffers on a device and
// context of its own. Its volume follows the sound-effects volume until a
// volume of its own is set; it does nothing while sound is disabled.
class AudioRenderer : public RefCounter, public SoundEventSink {
public:
  explicit AudioRenderer(const AudioParameters& parameters);
  ~AudioRenderer() override;
  AudioRenderer(const AudioRenderer&) = delete;
  AudioRenderer& operator=(const AudioRenderer&) = delete;

  bool IsInitialized() const;
  // Offers count samples (all channels counted) starting at start seconds
  // while the clock stands at now. True when the chunk was consumed (queued
  // or dropped as late), false when it must be offered again.
  bool BufferData(void* samples, unsigned int count, double start, double now);
  bool Play();
  void Pause();
  void Stop();
  bool IsPlaying();
  // Seconds into the queued sound where the source stands.
  float GetPlaybackOffset() const;

  float GetVolume() const;
  // The renderer stops following the sound-effects volume for good.
  void SetVolumePersonal(float volume);
  void OnSoundVolumeChanged(Sound& sound, e_SoundVolume kind) override;

  void Clear();

private:
  struct OpenAl;

  bool Select() const;
  void SetVolumeImpl(float volume);
  void Unsubscribe();

  AudioParameters m_parameters;
  int m_chunkCount = 0;
  bool m_playing = false;
  bool m_subscribed = false;
  std::unique_ptr<OpenAl> m_al;
};

} // namespace tsr
