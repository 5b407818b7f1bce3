/*
 * Plays one sample resource through a chain of resource reader, Ogg decoder and sound buffer,
 * which SetFileId builds and hands to the base player. A streamed sound decodes while it plays;
 * otherwise Open takes a counted lock that holds the decoded data in memory. That data is decoded
 * inside Lock or, when a deferred decoder is current, delivered later through AdoptDecoded. Play
 * opens a closed sound and remembers it, so that Kill closes only what Play opened. Positions are
 * in frames, and each start moves to the pending position.
 */
#include "MixSound.h"

#include <algorithm>

#include "DeferredDecoding.h"
#include "LoomStatus.h"
#include "MixSoundSystem.h"
#include "Persist.h"
#include "Utility.h"

namespace LoomMix {

namespace {
const Loom::tWaveFormat& MasterFormat() {
  static const Loom::tWaveFormat format(2, 44100, 32, 3);
  return format;
}
} // namespace

cSound::cSound() : cReaderPlayer(MasterFormat()) {
  mIsSamplePlayer = true;
}

cSound::cSound(const Loom::tVariant& id, bool) : cReaderPlayer(MasterFormat()) {
  mIsSamplePlayer = true;
  SetFileId(id);
}

// The stop comes first, while the buffer that Kill may have to close still exists.
cSound::~cSound() {
  cSound::Stop(0);
  Release();
}

// Clearing mPendingDecode also makes AdoptDecoded turn the result down if it still arrives.
void cSound::CancelDecode() {
  if (mPendingDecode)
    mPendingDecode->Cancel();
  mPendingDecode.reset();
}

// mBufferLock was built on the buffer and goes before it; mpSeek points at the decoder and is
// cleared along with it.
void cSound::Release() {
  CancelDecode();
  mBufferLock.SafeRelease();
  mOggReader.SafeRelease();
  mpSeek = nullptr;
  ClearReader();
  mResourceReader.SafeRelease();
  mSoundBuffer.SafeRelease();
  mBufferOpen = false;
  mOpen = false;
  mLockCount = 0;
}

// A resource that cannot be opened still returns kOk, but leaves no buffer, so a later Open or
// Lock gives kNotFound. The master bus is used only when no output bus was set before.
int cSound::SetFileId(const Loom::tVariant& id) {
  cSound::Kill();
  Release();
  mFileId = id;
  Loom::cIReader* reader = nullptr;
  if (Loom::cPersist::CreateReader(id, &reader) != Loom::kOk || !reader)
    return Loom::kOk;
  mResourceReader = reader;
  mOggReader = new Loom::cOggReader(*reader, false);
  mpSeek = mOggReader.get();
  mSoundBuffer = new Loom::cSoundReaderBuffer(*mOggReader, *mOggReader);
  const int status = SetReader(*mSoundBuffer, *mOggReader);
  SetStreamed(mStreamed);
  if (!OutputBusMixer() && cMixSoundSystem::MasterBus())
    SetOutputBusMixer(*cMixSoundSystem::MasterBus());
  return status;
}

int cSound::SetStreamed(bool streamed) {
  if (streamed == mStreamed)
    return Loom::kOk;
  mStreamed = streamed;
  if (streamed) {
    // The in-memory copy goes; the stream reads from the decoder again.
    CancelDecode();
    mBufferLock.SafeRelease();
    // With the count at 0, an Unlock that belongs to an earlier lock does nothing.
    mLockCount = 0;
  } else {
    Stop(0);
  }
  return Loom::kOk;
}

// Samples are not converted here, so another rate or channel count is refused. Callers check
// mSoundBuffer and open the reader first; SetFileId creates the decoder together with the buffer.
int cSound::CheckFormat() const {
  const Loom::tWaveFormat& format = mOggReader->WaveFormat();
  if (format.mSamplesPerSec != kMixRate || (format.mChannels != 1 && format.mChannels != 2))
    return Loom::kNotSupported;
  return Loom::kOk;
}

// Only the first lock opens and decodes; later ones just count. A failure leaves the count at 0,
// so the next call tries again.
int cSound::Lock() {
  if (mLockCount > 0) {
    ++mLockCount;
    return Loom::kOk;
  }
  if (!mSoundBuffer)
    return Loom::kNotFound;
  int status = mSoundBuffer->OpenReader();
  if (status != Loom::kOk)
    return status;
  if ((status = CheckFormat()) != Loom::kOk) {
    mSoundBuffer->CloseReader();
    return status;
  }
  mBufferOpen = true;
  // What is held: the decoded data, bounded by the preload size and the region's end.
  const uint32_t align = mOggReader->WaveFormat().mBlockAlign;
  const uint32_t end = mSoundBuffer->mEndPosition;
  // The limit is in bytes and the smallest bound wins: end 100000 with align 4 gives 400000, but a
  // preload size of 300000 would lower it to that. The product is taken in 64 bits so that it
  // cannot overflow.
  uint64_t limit = Loom::kNoPosition - 1;
  if (mPreloadSize && mPreloadSize < limit)
    limit = mPreloadSize;
  if (end != 0 && end != Loom::kNoPosition && static_cast<uint64_t>(end) * align < limit)
    limit = static_cast<uint64_t>(end) * align;
  mBufferLock.SafeRelease();
  // The deferred decode gets a reader of its own. The lock counts from now on, although the data
  // comes later; if no reader can be made, decoding happens right here instead.
  if (Loom::cDeferredDecoding* deferred = Loom::cDeferredDecoding::Current()) {
    Loom::cIReader* resource = nullptr;
    if (Loom::cPersist::CreateReader(mFileId, &resource) == Loom::kOk && resource) {
      uint32_t length = 0;
      mOggReader->GetDataLength(length);
      if (length == Loom::kNoPosition)
        length = 0;
      uint64_t size = std::min<uint64_t>(length, limit);
      // Cut to whole frames: 1002 bytes with align 4 become 1000.
      if (align)
        size -= size % align;
      CancelDecode();
      mPendingDecode = std::make_shared<Loom::cSampleDecode>(*this, resource, static_cast<uint32_t>(size));
      deferred->Add(mPendingDecode);
      ++mLockCount;
      return Loom::kOk;
    }
  }
  // Decoded once, to the end or the bound: the length needs no decoding of its own.
  if (!mOggReader->AtStart())
    mOggReader->Seek(0, nullptr);
  uint32_t bytes = 0;
  if (mSoundBuffer->LockToEnd(static_cast<uint32_t>(limit), align, bytes) != Loom::kOk) {
    mSoundBuffer->CloseReader();
    mBufferOpen = false;
    return Loom::ReportFailure(Loom::kOutOfMemory, "no memory for %u bytes of a preloaded sample", bytes);
  }
  mBufferLock = new Loom::cBufferLock(mSoundBuffer.get());
  // Locked, the voice reads the buffer only.
  mOggReader->ReleaseDecoder();
  ++mLockCount;
  return Loom::kOk;
}

// Surplus calls are ignored; the last lock given back cancels a pending decode, frees the held
// data and closes the reader.
int cSound::Unlock() {
  if (mLockCount <= 0)
    return Loom::kOk;
  if (--mLockCount == 0) {
    CancelDecode();
    mBufferLock.SafeRelease();
    if (mSoundBuffer)
      mSoundBuffer->CloseReader();
    mBufferOpen = false;
  }
  return Loom::kOk;
}

// Takes the data only from the decode still awaited and only while a lock is held. The reset may
// drop the last reference to decode, so it must not be used after that.
void cSound::AdoptDecoded(const Loom::cSampleDecode& decode, Loom::cAutoBuffer& data) {
  if (mPendingDecode.get() != &decode || mLockCount <= 0 || !mSoundBuffer)
    return;
  mPendingDecode.reset();
  mSoundBuffer->Adopt(data);
  mBufferLock = new Loom::cBufferLock(mSoundBuffer.get());
  mOggReader->ReleaseDecoder();
}

// The comparison keeps an outdated decode from clearing a newer one.
void cSound::DropDecode(const Loom::cSampleDecode& decode) {
  if (mPendingDecode.get() == &decode)
    mPendingDecode.reset();
}

uint32_t cSound::LockedBytes() const {
  uint32_t size = 0;
  if (mSoundBuffer && mSoundBuffer->IsLocked())
    mSoundBuffer->GetSize(size);
  return size;
}

// Opening is not counted: a second Open changes nothing, and one Close undoes both.
int cSound::Open() {
  if (mOpen)
    return Loom::kOk;
  if (!mSoundBuffer)
    return Loom::kNotFound;
  int status;
  if (mStreamed) {
    status = mSoundBuffer->OpenReader();
    if (status == Loom::kOk && (status = CheckFormat()) != Loom::kOk)
      mSoundBuffer->CloseReader();
  } else {
    status = Lock();
  }
  if (status != Loom::kOk)
    return status;
  mOpen = true;
  return Loom::kOk;
}

int cSound::Close() {
  if (!mOpen)
    return Loom::kOk;
  if (mStreamed && mSoundBuffer)
    mSoundBuffer->CloseReader();
  else
    Unlock();
  mOpen = false;
  return Loom::kOk;
}

// The flag stays set when Play is called again on a sound that an earlier Play opened. After an
// explicit Open it stays false, and Kill leaves the sound open.
int cSound::Play(int64_t mixTime) {
  const bool wasClosed = !mOpen;
  if (wasClosed) {
    const int status = Open();
    if (status != Loom::kOk)
      return status;
  }
  mOpenedByPlay = mOpenedByPlay || wasClosed;
  // Now is the current block, so that the start moves to the pending position.
  return cReaderPlayer::Play(mixTime == -1 ? cGlobalMixTime::mllGlobalMixTime : mixTime);
}

// Time 0 means at once; any other time is left to the base player.
int cSound::Stop(int64_t mixTime) {
  if (mixTime == 0)
    return Kill();
  return cReaderPlayer::Stop(mixTime);
}

int cSound::Pause() {
  return Stop(0);
}

int cSound::Kill() {
  cReaderPlayer::Kill();
  if (mOpenedByPlay) {
    mOpenedByPlay = false;
    Close();
  }
  return Loom::kOk;
}

// The pending position is not cleared, so the next start begins at the same frame unless a new one
// is set.
int cSound::HandleStartTime() {
  if (ReaderSource())
    ReaderSource()->SetDelivering();
  if (mSoundBuffer)
    mSoundBuffer->SetCurrentPosition(mPendingPosition);
  return Loom::kOk;
}

// Does nothing while StartTime() is not 0; otherwise the stop ends in Kill, which also closes a
// sound that Play opened.
int cSound::HandleStopTime() {
  if (StartTime() != 0)
    return Loom::kOk;
  return Kill();
}

int cSound::SetPendingPlayPosition(uint32_t frame) {
  mPendingPosition = frame;
  return Loom::kOk;
}

int cSound::GetPendingPlayPosition(uint32_t& frame) const {
  frame = mPendingPosition;
  return Loom::kOk;
}

int cSound::Init() {
  mPreloadSize = 0;
  mOpen = false;
  mStreamed = false;
  mLockCount = 0;
  mPendingPosition = 0;
  cReaderPlayer::Kill();
  return Loom::kOk;
}

int cSound::Reset() {
  Init();
  if (ReaderSource())
    ReaderSource()->SetDelivering();
  return Loom::kOk;
}

// Before Open the request is dropped and still returns kOk; a position for the next start belongs
// in SetPendingPlayPosition.
int cSound::SetCurrentPosition(uint32_t frame) {
  if (!mOpen || !mSoundBuffer)
    return Loom::kOk;
  if (ReaderSource())
    ReaderSource()->SetDelivering();
  return mSoundBuffer->SetCurrentPosition(frame);
}

int cSound::GetCurrentPosition(uint32_t& frame) const {
  if (!mSoundBuffer) {
    frame = 0;
    return Loom::kNotFound;
  }
  return mSoundBuffer->GetCurrentPosition(frame);
}

// Defines a setter and getter that work directly on a field of the buffer. The values live there,
// so a new resource starts without them, and a getter leaves its argument untouched when there is
// no buffer.
#define LOOM_BUFFER_FIELD(Set, Get, Type, field)                                                             \
  int cSound::Set(Type value) {                                                                              \
    if (!mSoundBuffer)                                                                                       \
      return Loom::kNotFound;                                                                                \
    mSoundBuffer->field = value;                                                                             \
    return Loom::kOk;                                                                                        \
  }                                                                                                          \
  int cSound::Get(Type& value) const {                                                                       \
    if (!mSoundBuffer)                                                                                       \
      return Loom::kNotFound;                                                                                \
    value = mSoundBuffer->field;                                                                             \
    return Loom::kOk;                                                                                        \
  }

// An end position set after the first Lock does not change how much data is held, because the
// bound is read only then.
LOOM_BUFFER_FIELD(SetLooped, GetLooped, bool, mLooping)
LOOM_BUFFER_FIELD(SetStartPosition, GetStartPosition, uint32_t, mStartPosition)
LOOM_BUFFER_FIELD(SetEndPosition, GetEndPosition, uint32_t, mEndPosition)
LOOM_BUFFER_FIELD(SetLoopStart, GetLoopStart, uint32_t, mLoopStart)
LOOM_BUFFER_FIELD(SetLoopEnd, GetLoopEnd, uint32_t, mLoopEnd)

#undef LOOM_BUFFER_FIELD

} // namespace LoomMix
