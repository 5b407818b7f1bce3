/*
 * Turns a source's 32-bit float mix into the 16-bit samples an output asks for. Read scales the
 * requested length to the float format, asks the source for its level, and then either mixes and
 * converts or writes silence. The float buffer is kept between calls and grows only when a longer
 * request arrives.
 */
#include "WaveSourceReader.h"

#include <cstring>

#include "LoomStatus.h"
#include "SampleConversions.h"

namespace LoomMix {

cWaveSourceReader::cWaveSourceReader(cIWaveSource& source, const Loom::cIWaveFormatHolder& sourceFormat,
                                     const Loom::tWaveFormat& output)
    : cWaveFormatHolder(output), mpSource(&source), mpSourceFormat(&sourceFormat),
      mSourceFormat(sourceFormat.WaveFormat()) {}

int cWaveSourceReader::Read(void* buffer, uint32_t length, uint32_t& count) {
  count = 0;
  const Loom::tWaveFormat& output = WaveFormat();
  const uint32_t outputAlign = output.mBlockAlign ? output.mBlockAlign : 1;
  // Zero byte rates are refused here because the length calculation divides by the output's rate.
  // On refusal count stays 0 and the buffer is not touched.
  if (!output.mAvgBytesPerSec || !mSourceFormat.mAvgBytesPerSec || output.mBitsPerSample != 16 ||
      mSourceFormat.mBitsPerSample != 32 || output.mChannels != mSourceFormat.mChannels)
    return Loom::kNotSupported;
  if (length > mPreparedLength) {
    // Same duration in float bytes: 4096 bytes at 176400 per second against 352800 give 8192. The
    // 64-bit product keeps long requests from overflowing.
    const uint64_t floatLength =
        static_cast<uint64_t>(length) * mSourceFormat.mAvgBytesPerSec / output.mAvgBytesPerSec;
    if (floatLength > 0x40000000u || !mFloatBuffer.SetSize(static_cast<uint32_t>(floatLength)))
      return Loom::kNotSupported;
    mPreparedLength = length;
    mFloatLength = static_cast<uint32_t>(floatLength);
  }
  const uint32_t floatLength = static_cast<uint32_t>(static_cast<uint64_t>(length) *
                                                     mSourceFormat.mAvgBytesPerSec / output.mAvgBytesPerSec);
  memset(mFloatBuffer.Data(), 0, floatLength);
  count = length;
  tProcessingLevel level = kLevelNone;
  // Asked before mixing, since a master mixer updates its graph in this call and Mix depends on
  // the result.
  mpSource->GetProcessingLevel(level);
  if (level == kLevelAudio) {
    uint32_t written = 0;
    float* samples = reinterpret_cast<float*>(mFloatBuffer.Data());
    mpSource->Mix(samples, floatLength, written, 1.0f, false);
    Loom::ConvertFloatToSint16(samples, floatLength, static_cast<int16_t*>(buffer), length);
    return Loom::kOk;
  }
  // Nothing plays: silence, and the mix clock still moves on.
  memset(buffer, 0, length);
  // The time is passed in frames: 4096 bytes with a block of 4 are 1024.
  mpSource->GetSilence(length / outputAlign);
  return Loom::kOk;
}

} // namespace LoomMix
