/*
 * Combines wave sources into one block. CalculateProcessingLevel must run first: it sorts the
 * sources into a static and an audio list, and Mix and GetStaticValue work from those lists, not
 * from the full set. Audio sources add their samples into the shared buffer, while static ones
 * contribute a factor to a product. In a master mixer, asking for the level triggers the graph
 * update, and silence advances the global mix time.
 */
#include "WaveMixer.h"

#include <algorithm>
#include <cstring>

#include "LoomStatus.h"
#include "MixSoundSystem.h"

namespace LoomMix {

int64_t cGlobalMixTime::mllGlobalMixTime = 2;

cWaveMixer::cWaveMixer() : cWaveFormatHolder(cMixSoundSystem::MixingFormat()) {}

cWaveMixer::cWaveMixer(const Loom::tWaveFormat& format) : cWaveFormatHolder(format) {}

int cWaveMixer::CalculateProcessingLevel() {
  // Recomputed for every block, so a source that fell silent lowers the level again.
  mLevel = kLevelNone;
  mStaticSources.clear();
  mAudioSources.clear();
  for (cIWaveSource* source : mSources) {
    // Each source refreshes its own level before it is asked for it, so nested mixers are settled
    // from the leaves upwards.
    source->CalculateProcessingLevel();
    tProcessingLevel level = kLevelNone;
    source->GetProcessingLevel(level);
    if (level == kLevelStatic)
      mStaticSources.push_back(source);
    else if (level == kLevelAudio)
      mAudioSources.push_back(source);
    // The enum values rise from none over static to audio, so the maximum is the most demanding
    // level among the sources.
    mLevel = std::max(mLevel, level);
  }
  // With plugins in the chain the mixer counts as audio even when all its sources are silent.
  if (mEffectsChain.HasPlugins())
    mLevel = kLevelAudio;
  return Loom::kOk;
}

int cWaveMixer::GetProcessingLevel(tProcessingLevel& level) {
  // Other mixers just return the level cached by the last calculation.
  if (mMaster)
    cMixSoundSystem::RunGraphUpdate(*this);
  level = mLevel;
  return Loom::kOk;
}

int cWaveMixer::Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool) {
  written = 0;
  float* out = static_cast<float*>(buffer);
  const uint32_t count = length / sizeof(float);
  // At 1000 samples per second or less the block starts from the product of the static values
  // instead of silence, and audio sources then add on top of it.
  if (WaveFormat().mSamplesPerSec < 1001) {
    float value = 1.0f;
    GetStaticValue(value, length / BlockAlign());
    std::fill(out, out + count, value);
  } else {
    memset(buffer, 0, count * sizeof(float));
  }
  // A source may leave the set while it mixes.
  mMixing.assign(mAudioSources.begin(), mAudioSources.end());
  for (cIWaveSource* source : mMixing) {
    uint32_t n = 0;
    source->Mix(buffer, length, n, gain, false);
    // The sources overlay the same buffer from its start, so the longest one decides the length,
    // not the sum.
    written = std::max(written, n);
  }
  return Loom::kOk;
}

// Multiplies the static sources that deliver a value: 0.5 and 0.8 give 0.4. Without any, the
// result is the neutral 1.0.
int cWaveMixer::GetStaticValue(float& value, uint32_t frames) {
  float product = 1.0f;
  for (cIWaveSource* source : mStaticSources) {
    float v = 1.0f;
    if (source->GetStaticValue(v, frames) == Loom::kOk)
      product *= v;
  }
  mStaticValue = product;
  value = product;
  return Loom::kOk;
}

int cWaveMixer::GetSilence(uint32_t frames) {
  if (mMaster)
    cGlobalMixTime::mllGlobalMixTime += frames;
  return Loom::kOk;
}

int cWaveMixer::GetLastPeakValue(float& value) {
  value = 0.0f;
  return Loom::kNotSupported;
}

// Holds only until the next GetStaticValue, which overwrites it with the product.
int cWaveMixer::SetStaticValue(const float& value) {
  mStaticValue = value;
  return Loom::kOk;
}

int cWaveMixer::AddWaveSource(cIWaveSource& source) {
  if (HasWaveSource(source))
    return Loom::kAlreadyPresent;
  mSources.push_back(&source);
  return Loom::kOk;
}

// Takes the source out of the level lists as well, so no pointer to it lingers there until the
// next calculation. A Mix in progress works on its own copy, so a source removed meanwhile must
// outlive that block.
int cWaveMixer::RemoveWaveSource(cIWaveSource& source) {
  auto it = std::find(mSources.begin(), mSources.end(), &source);
  if (it == mSources.end())
    return Loom::kNotFound;
  mSources.erase(it);
  mAudioSources.erase(std::remove(mAudioSources.begin(), mAudioSources.end(), &source), mAudioSources.end());
  mStaticSources.erase(std::remove(mStaticSources.begin(), mStaticSources.end(), &source),
                       mStaticSources.end());
  return Loom::kOk;
}

bool cWaveMixer::HasWaveSource(cIWaveSource& source) {
  return std::find(mSources.begin(), mSources.end(), &source) != mSources.end();
}

int cWaveMixer::AddPositionChangeNotification(Loom::cIMixNotify& notify) {
  // The set holds a notifier once however often it is added, so a single removal is enough.
  mPositionNotifiers.insert(&notify);
  return Loom::kOk;
}

int cWaveMixer::RemovePositionChangeNotification(Loom::cIMixNotify& notify) {
  mPositionNotifiers.erase(&notify);
  return Loom::kOk;
}

int cWaveMixer::AddMixNotification(Loom::cIMixNotify& notify) {
  mMixNotifiers.insert(&notify);
  return Loom::kOk;
}

int cWaveMixer::RemoveMixNotification(Loom::cIMixNotify& notify) {
  mMixNotifiers.erase(&notify);
  return Loom::kOk;
}

} // namespace LoomMix
