/*
 * Turns the bytes of a 16-bit reader into stereo float samples inside the caller's mix block. Mix
 * works out how many source bytes match the block, reads them into a buffer kept between calls,
 * and converts from there. The size of the last read is remembered, and GetProcessingLevel derives
 * the level from it.
 */
#include "ReaderWaveSource.h"

#include "LoomStatus.h"
#include "SampleConversions.h"
#include "Utility.h"

namespace LoomMix {

cReaderWaveSource::cReaderWaveSource(Loom::cIReader& reader, const Loom::cIWaveFormatHolder& readerFormat,
                                     const Loom::tWaveFormat& destination)
    : mpReader(&reader), mpReaderFormat(&readerFormat), mDestination(destination) {}

int cReaderWaveSource::GetProcessingLevel(tProcessingLevel& level) {
  level = mLastRead ? kLevelAudio : kLevelNone;
  return Loom::kOk;
}

int cReaderWaveSource::Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool) {
  written = 0;
  const Loom::tWaveFormat& source = mpReaderFormat->WaveFormat();
  const uint32_t sourceRate = source.mAvgBytesPerSec;
  const uint32_t destinationRate = mDestination.mAvgBytesPerSec;
  // 16-bit mono or stereo into a stereo float destination; anything else delivers nothing.
  if (!sourceRate || !destinationRate || source.mBitsPerSample != 16 || source.mBlockAlign == 0 ||
      (source.mChannels != 1 && source.mChannels != 2) || mDestination.mChannels != 2 ||
      mDestination.mBitsPerSample != 32) {
    mLastRead = 0;
    return Loom::kOk;
  }
  // Source bytes that last as long as the block: 4096 bytes at 352800 per second from a source at
  // 176400 give 2048. The 64-bit product cannot overflow.
  uint64_t want = static_cast<uint64_t>(length) * sourceRate / destinationRate;
  want -= want % source.mBlockAlign;
  // The converted samples must fit the destination block.
  const uint64_t limit = source.mChannels == 1 ? length / 4 : length / 2;
  if (want > limit)
    want = limit - limit % source.mBlockAlign;
  if (want > mConversion.Size() && !mConversion.SetSize(static_cast<uint32_t>(want))) {
    mLastRead = 0;
    return Loom::ReportFailure(Loom::kOutOfMemory, "no memory for %u bytes of samples to mix",
                               static_cast<uint32_t>(want));
  }
  uint32_t got = 0;
  // A failed read counts as an empty one: Mix still returns kOk and the level falls to none.
  if (want && mpReader->Read(mConversion.Data(), static_cast<uint32_t>(want), got) != Loom::kOk)
    got = 0;
  if (got > want)
    got = static_cast<uint32_t>(want);
  // Drops a trailing part of a frame, which would otherwise swap or split channels.
  got -= got % source.mBlockAlign;
  mLastRead = got;
  const int16_t* samples = reinterpret_cast<const int16_t*>(mConversion.Data());
  float* out = static_cast<float*>(buffer);
  if (source.mChannels == 1) {
    Loom::MixMonoSint16ToStereoFloat(samples, got, out, got * 4, gain);
    written = got * 4;
  } else {
    Loom::MixSint16ToFloat(samples, got, out, got * 2, gain);
    written = got * 2;
  }
  return Loom::kOk;
}

int cReaderWaveSource::GetStaticValue(float& value, uint32_t) {
  value = 0.0f;
  return Loom::kNotSupported;
}

int cReaderWaveSource::GetLastPeakValue(float& value) {
  value = 0.0f;
  return Loom::kNotSupported;
}

int cReaderWaveSource::SetWaveFormat(const Loom::tWaveFormat& format) {
  mDestination = format;
  return Loom::kOk;
}

} // namespace LoomMix
