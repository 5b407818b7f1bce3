#pragma once
#include <cstdint>
#include <memory>

#include "AutoPtr.h"
#include "Buffer.h"
#include "OggReader.h"
#include "ReaderPlayer.h"
#include "SampleDecode.h"
#include "SoundReaderBuffer.h"
#include "Variant.h"

namespace LoomMix {

// The sample player: an Ogg Vorbis resource, streamed or held in memory, with a region and loop.
class cSound : public cReaderPlayer {
public:
  static constexpr uint32_t kMixRate = 44100;

  cSound();
  cSound(const Loom::tVariant& id, bool streamed);
  ~cSound() override;

  // 0, also when no reader exists for the id.
  int SetFileId(const Loom::tVariant& id);
  int SetStreamed(bool streamed);
  bool IsStreamed() const { return mStreamed; }
  // Bytes held in memory when preloaded; 0 holds the whole sample (up to the end position).
  void SetPreloadSize(uint32_t bytes) { mPreloadSize = bytes; }
  uint32_t PreloadSize() const { return mPreloadSize; }
  // Counted; the first lock decodes into memory. 3 for a sample not at 44100 Hz or not mono or stereo.
  // With a deferred decoding on the calling thread the decoding is queued there; the sample reads
  // its stream until the data is handed over.
  int Lock();
  // The data of the queued decoding (ignored when it is no longer the pending one).
  void AdoptDecoded(const Loom::cSampleDecode& decode, Loom::cAutoBuffer& data);
  // The queued decoding failed: the sample goes on reading its stream.
  void DropDecode(const Loom::cSampleDecode& decode);
  bool IsDecodePending() const { return mPendingDecode != nullptr; }
  int Unlock();
  int Open();
  int Close();
  bool IsOpen() const { return mOpen; }
  int LockCount() const { return mLockCount; }
  // Bytes held in memory while locked.
  uint32_t LockedBytes() const;

  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Pause() override;
  int Kill() override;
  int HandleStartTime() override;
  int HandleStopTime() override;
  int SetPendingPlayPosition(uint32_t frame) override;
  int GetPendingPlayPosition(uint32_t& frame) const override;
  int Reset() override;
  int Init();

  int SetCurrentPosition(uint32_t frame);
  int GetCurrentPosition(uint32_t& frame) const;
  int SetLooped(bool looped);
  int GetLooped(bool& looped) const;
  int SetStartPosition(uint32_t frame);
  int GetStartPosition(uint32_t& frame) const;
  int SetEndPosition(uint32_t frame);
  int GetEndPosition(uint32_t& frame) const;
  int SetLoopStart(uint32_t frame);
  int GetLoopStart(uint32_t& frame) const;
  int SetLoopEnd(uint32_t frame);
  int GetLoopEnd(uint32_t& frame) const;

private:
  int CheckFormat() const;
  void Release();
  void CancelDecode();

  Loom::cAutoPtr<Loom::cIReader> mResourceReader;
  Loom::cAutoPtr<Loom::cOggReader> mOggReader;
  Loom::cISeek* mpSeek = nullptr;
  Loom::cAutoPtr<Loom::cSoundReaderBuffer> mSoundBuffer;
  bool mStreamed = false;
  bool mBufferOpen = false;
  uint32_t mPreloadSize = 0;
  bool mOpen = false;
  int32_t mLockCount = 0;
  bool mOpenedByPlay = false;
  uint32_t mPendingPosition = 0;
  Loom::cAutoPtr<Loom::cBufferLock> mBufferLock;
  Loom::tVariant mFileId;
  std::shared_ptr<Loom::cSampleDecode> mPendingDecode;
};

} // namespace LoomMix
