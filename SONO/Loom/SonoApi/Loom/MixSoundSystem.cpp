/*
 * Keeps the one mixing system and the master bus it owns. Init builds the instance once and
 * Shutdown deletes it; MasterBus gives null outside that span. The graph update is a borrowed
 * static pointer that Shutdown leaves set.
 */
#include "MixSoundSystem.h"

#include "BusMixer.h"
#include "LoomStatus.h"

namespace LoomMix {

cMixSoundSystem* cMixSoundSystem::mpInstance = nullptr;
Loom::cIUpdate* cMixSoundSystem::mpGraphUpdate = nullptr;

const Loom::tWaveFormat& cMixSoundSystem::MixingFormat() {
  static const Loom::tWaveFormat format(2, 44100, 32, 1);
  return format;
}

cMixSoundSystem::cMixSoundSystem() : mMasterBus(new cBusMixer(Loom::tWaveFormat(2, 44100, 32, 3), true)) {}

cMixSoundSystem::~cMixSoundSystem() {
  Loom::cAutoCriticalSection lock(&mCriticalSection);
  mMasterBus.reset();
}

int cMixSoundSystem::Init() {
  if (!mpInstance) {
    // Set before the constructor runs, so the bus is built with the clock already at 2; a repeated
    // Init leaves the clock alone.
    cGlobalMixTime::mllGlobalMixTime = 2;
    mpInstance = new cMixSoundSystem;
  }
  return Loom::kOk;
}

int cMixSoundSystem::Shutdown() {
  cMixSoundSystem* instance = mpInstance;
  mpInstance = nullptr;
  delete instance;
  return Loom::kOk;
}

cBusMixer* cMixSoundSystem::MasterBus() {
  return mpInstance ? mpInstance->mMasterBus.get() : nullptr;
}

void cMixSoundSystem::SetGraphUpdate(Loom::cIUpdate* update) {
  mpGraphUpdate = update;
}

void cMixSoundSystem::RunGraphUpdate(cWaveMixer& master) {
  // The graph runs first, so the level is calculated after its changes.
  if (mpGraphUpdate)
    mpGraphUpdate->Update();
  master.CalculateProcessingLevel();
}

} // namespace LoomMix
