#include "MixSoundSystem.h"

#include "BusMixer.h"
#include "LoomStatus.h"

namespace LoomMix {

cLoomSoundSystem* cLoomSoundSystem::mpInstance = nullptr;
Loom::cIUpdate* cLoomSoundSystem::mpGraphUpdate = nullptr;

const Loom::tWaveFormat& cLoomSoundSystem::MixingFormat() {
  static const Loom::tWaveFormat format(2, 44100, 32, 1);
  return format;
}

cLoomSoundSystem::cLoomSoundSystem() : mMasterBus(new cBusMixer(Loom::tWaveFormat(2, 44100, 32, 3), true)) {}

cLoomSoundSystem::~cLoomSoundSystem() {
  Loom::cAutoCriticalSection lock(&mCriticalSection);
  mMasterBus.reset();
}

int cLoomSoundSystem::Init() {
  if (!mpInstance) {
    cGlobalMixTime::mllGlobalMixTime = 2;
    mpInstance = new cLoomSoundSystem;
  }
  return Loom::kOk;
}

int cLoomSoundSystem::Shutdown() {
  cLoomSoundSystem* instance = mpInstance;
  mpInstance = nullptr;
  delete instance;
  return Loom::kOk;
}

cBusMixer* cLoomSoundSystem::MasterBus() {
  return mpInstance ? mpInstance->mMasterBus.get() : nullptr;
}

void cLoomSoundSystem::SetGraphUpdate(Loom::cIUpdate* update) {
  mpGraphUpdate = update;
}

void cLoomSoundSystem::RunGraphUpdate(cWaveMixer& master) {
  if (mpGraphUpdate)
    mpGraphUpdate->Update();
  master.CalculateProcessingLevel();
}

} // namespace LoomMix
