/*
 * Holds the format and per-channel buffers of an effect slot but leaves the sound untouched, as
 * ProcessReplacing does nothing and returns 0.
 */
#include "EffectsChain.h"

namespace LoomMix {

cEffectsChain::cEffectsChain() : mFormat(2, 44100, 16, 3) {}

cEffectsChain::cEffectsChain(const Loom::tWaveFormat& format) : mFormat(format) {}

cEffectsChain::~cEffectsChain() {
  FreeBuffers();
}

void cEffectsChain::FreeBuffers() {
  for (uint32_t i = 0; i < kMaxChannels; ++i) {
    delete[] mInputs[i];
    delete[] mOutputs[i];
    // Nulled so that a later SetWaveFormat or the destructor does not delete them twice.
    mInputs[i] = mOutputs[i] = nullptr;
  }
  mChannelBuffers = 0;
}

int cEffectsChain::SetWaveFormat(const Loom::tWaveFormat& format) {
  mFormat = format;
  FreeBuffers();
  // A format with 12 channels gets 8 buffer pairs.
  mChannelBuffers = format.mChannels < kMaxChannels ? format.mChannels : kMaxChannels;
  for (uint32_t i = 0; i < mChannelBuffers; ++i) {
    mInputs[i] = new float[1]();
    mOutputs[i] = new float[1]();
  }
  mInitialised = true;
  return 0;
}

int cEffectsChain::ProcessReplacing(void*, uint32_t) {
  return 0;
}

int cEffectsChain::Clear() {
  mPlugins.clear();
  return 0;
}

} // namespace LoomMix
