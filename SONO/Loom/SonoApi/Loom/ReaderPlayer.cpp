/*
 * Plays one reader through a bus mixer by wrapping it in a wave source that is registered with the
 * base class. SetReader replaces that source, and CalculateProcessingLevel puts it back on the mix
 * list when the base class left it out.
 */
#include "ReaderPlayer.h"

#include <algorithm>

#include "LoomStatus.h"
#include "MixSoundSystem.h"

namespace LoomMix {

cReaderPlayer::cReaderPlayer(const Loom::tWaveFormat& format) : cBusMixer(format, false) {}

cReaderPlayer::~cReaderPlayer() {
  ClearReader();
}

void cReaderPlayer::ClearReader() {
  // The mixer lets go of the source before the pointer does, so that it is not left with a source
  // that may be gone.
  if (mReaderSource)
    RemoveWaveSource(*mReaderSource);
  mReaderSource.SafeRelease();
}

int cReaderPlayer::CalculateProcessingLevel() {
  cBusMixer::CalculateProcessingLevel();
  // The reader is mixed even after a dry read, so that the player notices its end.
  if (mKeepLevel && mReaderSource &&
      std::find(mAudioSources.begin(), mAudioSources.end(), mReaderSource.get()) == mAudioSources.end())
    mAudioSources.push_back(mReaderSource.get());
  mLevel = kLevelAudio;
  return Loom::kOk;
}

int cReaderPlayer::GetProcessingLevel(tProcessingLevel& level) {
  level = kLevelAudio;
  return Loom::kOk;
}

int cReaderPlayer::GetStaticValue(float& value, uint32_t frames) {
  if (!mReaderSource) {
    value = 0.0f;
    return Loom::kNotSupported;
  }
  return mReaderSource->GetStaticValue(value, frames);
}

bool cReaderPlayer::AddsToBlock(const cIWaveSource& source) const {
  // Compared by address: another source over the same reader does not count.
  return &source == mReaderSource.get();
}

int cReaderPlayer::SetReader(Loom::cIReader& reader, const Loom::cIWaveFormatHolder& format) {
  ClearReader();
  mReaderSource = new cReaderWaveSource(reader, format, cMixSoundSystem::MixingFormat());
  return AddWaveSource(*mReaderSource);
}

} // namespace LoomMix
