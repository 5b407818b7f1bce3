/*
 * Declares an effect slot that owns one input and one output buffer per channel, allocated by
 * SetWaveFormat and released by the destructor.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "AutoBuffer.h"
#include "WaveFormat.h"

namespace LoomVst {
class cVstPlugin;
}

namespace LoomMix {

// Effect plug-in slot of a wave mixer; no plug-ins exist, so it passes the sound through.
class cEffectsChain {
public:
  static constexpr uint32_t kMaxChannels = 8;

  cEffectsChain();
  explicit cEffectsChain(const Loom::tWaveFormat& format);
  ~cEffectsChain();
  // A copy would hold the same raw buffers and delete them again.
  cEffectsChain(const cEffectsChain&) = delete;
  cEffectsChain& operator=(const cEffectsChain&) = delete;

  int SetWaveFormat(const Loom::tWaveFormat& format);
  int ProcessReplacing(void* buffer, uint32_t length);
  int Clear();
  bool HasPlugins() const { return !mPlugins.empty(); }
  bool IsInitialised() const { return mInitialised; }
  uint32_t ChannelBuffers() const { return mChannelBuffers; }

private:
  void FreeBuffers();

  // Not owned: Clear drops the pointers without deleting the plug-ins.
  std::vector<LoomVst::cVstPlugin*> mPlugins;
  Loom::cAutoBuffer mBuffer;
  Loom::tWaveFormat mFormat;
  bool mInitialised = false;
  uint32_t mChannelBuffers = 0;
  // Entries from mChannelBuffers upwards stay null.
  float* mInputs[kMaxChannels] = {};
  float* mOutputs[kMaxChannels] = {};
};

} // namespace LoomMix
