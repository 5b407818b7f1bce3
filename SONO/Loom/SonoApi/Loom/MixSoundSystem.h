#pragma once
#include <memory>

#include "CriticalSection.h"
#include "Update.h"
#include "WaveFormat.h"

namespace LoomMix {

class cBusMixer;
class cWaveMixer;

// The mixing system: the master bus that the output pulls and the mixing format.
class cMixSoundSystem {
public:
  static int Init();
  static int Shutdown();
  static cMixSoundSystem* mpInstance;

  // 2 channels, 44100 frames per second, 32-bit samples, format tag 1.
  static const Loom::tWaveFormat& MixingFormat();
  // Null without a mixing system.
  static cBusMixer* MasterBus();
  // The sound graph's update, run whenever the output asks the master bus for its level.
  static void SetGraphUpdate(Loom::cIUpdate* update);
  static void RunGraphUpdate(cWaveMixer& master);

  cBusMixer& MasterBusMixer() { return *mMasterBus; }

private:
  cMixSoundSystem();
  ~cMixSoundSystem();
  cMixSoundSystem(const cMixSoundSystem&) = delete;
  cMixSoundSystem& operator=(const cMixSoundSystem&) = delete;

  std::unique_ptr<cBusMixer> mMasterBus;
  Loom::cCriticalSection mCriticalSection;
  static Loom::cIUpdate* mpGraphUpdate;
};

} // namespace LoomMix
