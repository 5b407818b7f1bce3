/*
 * Streams 16-bit sound from a reader through a small ring of OpenAL buffers. SetReader comes first
 * and creates the source and buffers; Play fills and queues the buffers and joins the update list;
 * Update then refills what the source has finished until the reader runs dry, when the stream
 * stops itself. Play, Stop and SetReader take the global lock, and the tick that runs Update
 * already holds it, so that lock has to be re-entrant.
 */
#include "LoomOpenAlSound.h"

#include <cstring>

#include <AL/al.h>

#include "CriticalSection.h"
#include "LoomOpenAl.h"
#include "LoomStatus.h"
#include "Reader.h"
#include "WaveFormat.h"

namespace Loom {

namespace {
ALCcontext* LibraryContext() {
  return cLoomOpenAl::mpInstance ? cLoomOpenAl::mpInstance->Context() : nullptr;
}
} // namespace

// Without the library's context no OpenAL call is made, so no other context is touched;
// the objects went with the context.

cLoomOpenAlSound::~cLoomOpenAlSound() {
  Stop();
  if (mHasObjects && LibraryContext()) {
    cAlContextScope scope(LibraryContext());
    alDeleteSources(1, &mSource);
    alDeleteBuffers(kBufferCount, mBuffers);
    alGetError();
  }
}

int cLoomOpenAlSound::SetReader(cIReader& reader, const cIWaveFormatHolder& format) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  // Only the addresses are kept, so the reader and the format must outlive their use by this
  // stream.
  mpReader = &reader;
  mpFormat = &format;
  if (!mHasObjects && LibraryContext()) {
    cAlContextScope scope(LibraryContext());
    // Clears older errors, so that the check below speaks for the two generate calls alone.
    alGetError();
    alGenBuffers(kBufferCount, mBuffers);
    alGenSources(1, &mSource);
    mHasObjects = alGetError() == AL_NO_ERROR;
  }
  mSamples.SetSize(kBufferBytes);
  if (mSamples.Size())
    memset(mSamples.Data(), 0, mSamples.Size());
  mSampleLength = mSamples.Size();
  return kOk;
}

uint32_t cLoomOpenAlSound::Fill() {
  if (!mSamples.Size())
    return 0;
  // Silence keeps the queue full and the source running, which is why Play can resume by clearing
  // the flag.
  if (mPaused) {
    memset(mSamples.Data(), 0, mSamples.Size());
    return mSamples.Size();
  }
  uint32_t count = 0;
  if (!mpReader || mpReader->Read(mSamples.Data(), mSamples.Size(), count) != kOk || count > mSamples.Size())
    return 0;
  // A 16-bit stereo frame takes 4 bytes and a mono frame 2: 8191 bytes read become 8188 or 8190. A
  // result of 0 tells Update that there is nothing to queue.
  const uint32_t frame = mAlFormat == AL_FORMAT_STEREO16 ? 4 : 2;
  return count - count % frame;
}

int cLoomOpenAlSound::Play() {
  if (mPaused) {
    mPaused = false; // the source never stopped
    return kOk;
  }
  cAutoCriticalSection lock(&GlobalCriticalSection());
  if (mPlaying)
    return kOk;
  if (!mpFormat)
    return kNoWaveFormat;
  mAlFormat = mpFormat->WaveFormat().mChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  if (!mHasObjects || !LibraryContext()) {
    // The stream does not join the update list here, so it counts as playing until Stop is called.
    mPlaying = true; // no sound: nothing to queue
    return kOk;
  }
  cAlContextScope scope(LibraryContext());
  // In stereo, 8192 bytes are 2048 frames, about 46 ms, so the four buffers cover some 186 ms of
  // ticks.
  for (int i = 0; i < kBufferCount; ++i) {
    uint32_t count = Fill();
    alBufferData(mBuffers[i], mAlFormat, mSamples.Data(), static_cast<ALsizei>(count), kRate);
    alSourceQueueBuffers(mSource, 1, &mBuffers[i]);
  }
  alGetError();
  alSourcePlay(mSource);
  if (cLoomOpenAl::mpInstance)
    cLoomOpenAl::mpInstance->UpdateList().Add(this);
  mPlaying = true;
  return kOk;
}

int cLoomOpenAlSound::Update() {
  if (!mHasObjects || !LibraryContext())
    return kOk;
  cAlContextScope scope(LibraryContext());
  ALint processed = 0;
  alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed && i < kBufferCount; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(mSource, 1, &buffer);
    uint32_t count = Fill();
    // An empty buffer is not queued again; the queue then drains and the stream ends through Stop
    // below.
    if (count) {
      alBufferData(buffer, mAlFormat, mSamples.Data(), static_cast<ALsizei>(count), kRate);
      alSourceQueueBuffers(mSource, 1, &buffer);
    }
    alGetError();
  }
  ALint state = 0;
  alGetSourcei(mSource, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING)
    return kOk;
  ALint queued = 0;
  alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
  if (queued > 0)
    alSourcePlay(mSource); // recovery after an underrun
  else
    Stop();
  return kOk;
}

int cLoomOpenAlSound::Pause() {
  mPaused = true;
  return kOk;
}

int cLoomOpenAlSound::Stop() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  mPlaying = false;
  mPaused = false;
  if (cLoomOpenAl::mpInstance)
    cLoomOpenAl::mpInstance->UpdateList().Remove(this);
  if (mHasObjects && LibraryContext()) {
    cAlContextScope scope(LibraryContext());
    // The source has to be stopped before its queue can be detached.
    alSourceStop(mSource);
    // Stopped buffers are released for the next Play.
    alSourcei(mSource, AL_BUFFER, 0);
    alGetError();
  }
  return kOk;
}

int cLoomOpenAlSound::SetVolume(float gain) {
  if (!mHasObjects || !LibraryContext())
    return kOk;
  cAlContextScope scope(LibraryContext());
  alSourcef(mSource, AL_GAIN, gain);
  alGetError();
  return kOk;
}

} // namespace Loom
