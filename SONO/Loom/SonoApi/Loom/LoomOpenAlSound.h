#pragma once
#include <atomic>
#include <cstdint>

#include "AudioRenderer.h"
#include "AutoBuffer.h"
#include "Update.h"

namespace Loom {

class cIReader;
class cIWaveFormatHolder;

// Queued-buffer OpenAL stream: four buffers of 8192 bytes refilled from a reader.
class cLoomOpenAlSound : public cIUpdate, public cISoundReaderRenderer {
public:
  static constexpr uint32_t kBufferBytes = 8192;
  static constexpr int kBufferCount = 4;
  static constexpr int kRate = 44100;

  cLoomOpenAlSound() = default;
  ~cLoomOpenAlSound() override;
  cLoomOpenAlSound(const cLoomOpenAlSound&) = delete;
  cLoomOpenAlSound& operator=(const cLoomOpenAlSound&) = delete;

  int SetReader(cIReader& reader, const cIWaveFormatHolder& format) override;
  int Play() override;
  int Stop() override;
  int Pause() override;
  // The refill, once per tick.
  int Update() override;
  int SetVolume(float gain);

  bool IsPlaying() const { return mPlaying; }
  bool IsPaused() const { return mPaused; }

private:
  // Reads one block (silence while paused); the count is whole frames.
  uint32_t Fill();

  cAutoBuffer mSamples;
  uint32_t mSampleLength = 0;
  cIReader* mpReader = nullptr;
  const cIWaveFormatHolder* mpFormat = nullptr;
  uint32_t mSource = 0;
  int mAlFormat = 0x1101; // AL_FORMAT_MONO16
  uint32_t mBuffers[kBufferCount] = {};
  bool mHasObjects = false;
  bool mPlaying = false;
  std::atomic<bool> mPaused{false};
};

} // namespace Loom
