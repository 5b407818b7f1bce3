/*
 * Describes a sample format and gives classes a common way to hold one. Mixers and readers inherit
 * the holder and take rates and block sizes from its record. The derived fields are worked out
 * only in the constructor with arguments, so code that changes a single field must keep the rest
 * consistent.
 */
#pragma once
#include <cstdint>

namespace Loom {

// Wave format record (laid out like WAVEFORMATEX).
struct tWaveFormat {
  uint16_t mFormatTag = 1;
  uint16_t mChannels = 2;
  uint32_t mSamplesPerSec = 44100;
  uint32_t mAvgBytesPerSec = 176400;
  uint16_t mBlockAlign = 4;
  uint16_t mBitsPerSample = 16;
  uint16_t mExtraSize = 0;

  tWaveFormat() = default;
  // Average bytes and block alignment follow from the arguments: 2 channels at 44100 Hz with 16
  // bits give 2 * 44100 * 16 / 8 = 176400 bytes per second and blocks of 2 * 16 / 8 = 4 bytes.
  tWaveFormat(int channels, int samplesPerSec, int bitsPerSample, int formatTag = 1)
      : mFormatTag(static_cast<uint16_t>(formatTag)), mChannels(static_cast<uint16_t>(channels)),
        mSamplesPerSec(static_cast<uint32_t>(samplesPerSec)),
        mAvgBytesPerSec(static_cast<uint32_t>(channels * samplesPerSec * bitsPerSample / 8)),
        mBlockAlign(static_cast<uint16_t>(channels * bitsPerSample / 8)),
        mBitsPerSample(static_cast<uint16_t>(bitsPerSample)) {}
};

class cIWaveFormatHolder {
public:
  virtual ~cIWaveFormatHolder() = default;
  virtual int SetWaveFormat(const tWaveFormat& format) = 0;
  virtual const tWaveFormat& WaveFormat() const = 0;
  virtual tWaveFormat& WaveFormat() = 0;
};

class cWaveFormatHolder : public cIWaveFormatHolder {
public:
  // Overrides the record's stereo defaults with zeros, so a holder without a format can be told
  // from a real one.
  cWaveFormatHolder() {
    mFormat.mFormatTag = 0;
    mFormat.mChannels = 0;
    mFormat.mSamplesPerSec = 0;
    mFormat.mAvgBytesPerSec = 0;
    mFormat.mBlockAlign = 0;
    mFormat.mBitsPerSample = 0;
    mFormat.mExtraSize = 0;
  }
  explicit cWaveFormatHolder(const tWaveFormat& format) : mFormat(format) {}
  int SetWaveFormat(const tWaveFormat& format) override {
    mFormat = format;
    return 0;
  }
  const tWaveFormat& WaveFormat() const override { return mFormat; }
  tWaveFormat& WaveFormat() override { return mFormat; }

private:
  tWaveFormat mFormat;
};

} // namespace Loom
