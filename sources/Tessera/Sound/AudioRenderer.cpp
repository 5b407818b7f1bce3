/*
 * Streams chunks of sound samples through one OpenAL source fed by two buffers. If the constructor
 * cannot set up the device, context, buffers and source, the object stays without a source and
 * Select reports that to the other methods. BufferData fills the queue and tells the caller
 * whether it is done with the chunk; it also reads m_playing, set by Play, Pause and Stop, to
 * start the source. The volume follows the global sound effects setting until SetVolumePersonal is
 * called.
 */
#include <Tessera/Sound/AudioRenderer.h>

#include <Tessera/Sound/Sound.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

namespace tsr {

struct AudioRenderer::OpenAl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint buffers[2] = {0, 0};
  ALenum format = 0;
  ALuint source = 0;
  bool hasSource = false;
  // Buffers unqueued for chunks that were not queued again.
  std::vector<ALuint> freeBuffers;
};

namespace {

ALenum BufferFormat(const AudioParameters& p) {
  if (p.channels >= 2)
    return p.bitsPerSample == 16 ? AL_FORMAT_STEREO16 : p.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : 0;
  if (p.channels == 1)
    return p.bitsPerSample == 16 ? AL_FORMAT_MONO16 : p.bitsPerSample == 8 ? AL_FORMAT_MONO8 : 0;
  return 0;
}

} // namespace

AudioRenderer::AudioRenderer(const AudioParameters& parameters) : m_parameters(parameters), m_al(new OpenAl) {
  m_al->device = alcOpenDevice(nullptr);
  if (!m_al->device)
    return;
  m_al->context = alcCreateContext(m_al->device, nullptr);
  m_al->format = BufferFormat(m_parameters);
  bool complete = false;
  if (m_al->context && alcMakeContextCurrent(m_al->context)) {
    alGetError();
    alGenBuffers(2, m_al->buffers);
    if (alGetError() == AL_NO_ERROR) {
      alGenSources(1, &m_al->source);
      complete = m_al->hasSource = alGetError() == AL_NO_ERROR;
    }
  }
  if (!complete) {
    Clear();
    return;
  }
  SetVolumeImpl(Sound::Instance().GetVolume(e_SoundVolume_SoundEffects));
  Sound::Instance().AddSink(*this);
  m_subscribed = true;
}

AudioRenderer::~AudioRenderer() {
  Unsubscribe();
  Clear();
}

void AudioRenderer::Unsubscribe() {
  if (m_subscribed)
    Sound::Instance().RemoveSink(*this);
  m_subscribed = false;
}

void AudioRenderer::Clear() {
  // Deletion needs the context current. A buffer still attached to a source cannot be deleted, so
  // the source is stopped and emptied first, and the context goes before its device. The reset
  // handles leave a second call nothing to do.
  if (m_al->context && alcMakeContextCurrent(m_al->context)) {
    if (m_al->hasSource) {
      alSourceStop(m_al->source);
      alSourcei(m_al->source, AL_BUFFER, 0);
      alDeleteSources(1, &m_al->source);
    }
    for (ALuint& buffer : m_al->buffers) {
      if (buffer && alIsBuffer(buffer))
        alDeleteBuffers(1, &buffer);
      buffer = 0;
    }
  }
  m_al->hasSource = false;
  m_al->freeBuffers.clear();
  if (m_al->context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_al->context);
    m_al->context = nullptr;
  }
  if (m_al->device) {
    alcCloseDevice(m_al->device);
    m_al->device = nullptr;
  }
}

bool AudioRenderer::IsInitialized() const {
  return m_al->context != nullptr;
}

// The renderer's context is the current one of the main thread whenever it
// touches OpenAL; the audio library mixes on a context of its own thread.
bool AudioRenderer::Select() const {
  if (!m_al->hasSource)
    return false;
  if (alcGetCurrentContext() != m_al->context)
    alcMakeContextCurrent(m_al->context);
  return true;
}

bool AudioRenderer::BufferData(void* samples, unsigned int count, double start, double now) {
  if (!Sound::Instance().IsSoundEnabled())
    return true;
  // Without a source the first two chunks are accepted and later ones refused, as with a full
  // queue, until Stop resets the count.
  if (!Select()) {
    if (m_chunkCount >= 2)
      return false;
    ++m_chunkCount;
    return true;
  }
  ALuint buffer = 0;
  bool reused = true;
  // The first two chunks queued use the two buffers directly. Later ones need a buffer that was
  // set aside or that the source has finished with; if there is none, the chunk is refused.
  if (m_chunkCount < 2) {
    buffer = m_al->buffers[m_chunkCount];
    reused = false;
  } else if (!m_al->freeBuffers.empty()) {
    buffer = m_al->freeBuffers.back();
    m_al->freeBuffers.pop_back();
  } else {
    ALint processed = 0;
    alGetSourcei(m_al->source, AL_BUFFERS_PROCESSED, &processed);
    if (processed <= 0)
      return false;
    alSourceUnqueueBuffers(m_al->source, 1, &buffer);
  }

  const int channels = m_parameters.channels ? m_parameters.channels : 1;
  const double rate = m_parameters.samplesPerSecond > 0 ? m_parameters.samplesPerSecond : 1;
  // The count covers all channels: 44100 samples in stereo at 44100 per second last 0.5 seconds.
  const double end = start + static_cast<double>(count) / channels / rate;
  ALint queued = 0;
  alGetSourcei(m_al->source, AL_BUFFERS_QUEUED, &queued);
  const bool late = now > end;
  // A chunk already over is dropped and reported as done, while one that starts in the future with
  // an empty queue is refused and can be offered again. A reused buffer has left the queue and
  // must be set aside; a first-use one is found again through the unchanged m_chunkCount.
  if (late || (start > now && queued == 0)) {
    if (reused)
      m_al->freeBuffers.push_back(buffer);
    return late;
  }

  ++m_chunkCount;
  alBufferData(buffer, m_al->format, samples, static_cast<ALsizei>(count * m_parameters.bitsPerSample / 8),
               m_parameters.samplesPerSecond);
  alSourceQueueBuffers(m_al->source, 1, &buffer);
  ALint state = 0;
  alGetSourcei(m_al->source, AL_SOURCE_STATE, &state);
  // A source that runs out of data stops by itself, and Play with nothing queued starts nothing,
  // so the start is made here.
  if (m_playing && state != AL_PLAYING)
    alSourcePlay(m_al->source);
  // The first chunk may arrive after its start time: with start 2.0 and now 2.1, playback jumps
  // 0.1 seconds in to stay in step.
  if (m_chunkCount == 1)
    alSourcef(m_al->source, AL_SEC_OFFSET, static_cast<ALfloat>(now - start));
  return true;
}

bool AudioRenderer::Play() {
  if (!Sound::Instance().IsSoundEnabled())
    return true;
  if (!Select())
    return false;
  m_playing = true;
  ALint queued = 0;
  alGetSourcei(m_al->source, AL_BUFFERS_QUEUED, &queued);
  if (queued == 0)
    return true;
  alGetError();
  alSourcePlay(m_al->source);
  return alGetError() == AL_NO_ERROR;
}

void AudioRenderer::Pause() {
  if (!Sound::Instance().IsSoundEnabled())
    return;
  m_playing = false;
  if (!Select())
    return;
  alGetError();
  alSourcePause(m_al->source);
}

void AudioRenderer::Stop() {
  if (!Sound::Instance().IsSoundEnabled())
    return;
  m_playing = false;
  m_chunkCount = 0;
  if (!Select())
    return;
  alGetError();
  alSourceStop(m_al->source);
  ALint processed = 0;
  alGetSourcei(m_al->source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_al->source, 1, &buffer);
  }
  // With the count at zero the next two chunks take both buffers directly, so a leftover entry
  // here could hand out the same buffer twice.
  m_al->freeBuffers.clear();
}

bool AudioRenderer::IsPlaying() {
  if (!m_playing || !Select())
    return false;
  ALint state = 0;
  alGetSourcei(m_al->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float AudioRenderer::GetPlaybackOffset() const {
  ALfloat offset = 0;
  if (Select())
    alGetSourcef(m_al->source, AL_SEC_OFFSET, &offset);
  return offset;
}

float AudioRenderer::GetVolume() const {
  if (!Select())
    return 0.0f;
  ALfloat low = 0, high = 1, gain = 0;
  alGetSourcef(m_al->source, AL_MIN_GAIN, &low);
  alGetSourcef(m_al->source, AL_MAX_GAIN, &high);
  alGetSourcef(m_al->source, AL_GAIN, &gain);
  // Undoes the mapping in SetVolumeImpl: with limits 0.2 and 1, volume 0.5 is stored as gain 0.6
  // and read back as 0.5.
  return high > low ? (gain - low) / (high - low) : 0.0f;
}

void AudioRenderer::SetVolumeImpl(float volume) {
  if (!Select())
    return;
  volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
  ALfloat low = 0, high = 1;
  alGetSourcef(m_al->source, AL_MIN_GAIN, &low);
  alGetSourcef(m_al->source, AL_MAX_GAIN, &high);
  alSourcef(m_al->source, AL_GAIN, low + (high - low) * volume);
}

void AudioRenderer::SetVolumePersonal(float volume) {
  // Leaving the sink list keeps a later global change from overwriting this volume.
  Unsubscribe();
  SetVolumeImpl(volume);
}

void AudioRenderer::OnSoundVolumeChanged(Sound& sound, e_SoundVolume kind) {
  if (kind == e_SoundVolume_SoundEffects)
    SetVolumeImpl(sound.GetVolume(e_SoundVolume_SoundEffects));
}

} // namespace tsr
