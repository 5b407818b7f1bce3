#include "LoomSoundSystem.h"

#include <algorithm>

#include "CriticalSection.h"
#include "Hash.h"
#include "LoomProject.h"
#include "LoomStatus.h"
#include "LoopBox.h"
#include "MixSoundSystem.h"
#include "PropertySet.h"
#include "Sound.h"
#include "WaveSource.h"

namespace Loom {

cLoomSoundSystem* cLoomSoundSystem::mpInstance = nullptr;

namespace {
cIPatchHolder* MakeLoopBox() {
  return new cLoopBox;
}
} // namespace

std::map<uint32_t, cLoomSoundSystem::tFactory>& cLoomSoundSystem::Factories() {
  static std::map<uint32_t, tFactory> factories;
  return factories;
}

void cLoomSoundSystem::RegisterPlayerType(uint32_t playerType, tFactory factory) {
  Factories()[playerType] = factory;
}

int cLoomSoundSystem::Init() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  if (!mpInstance) {
    LoomMix::cLoomSoundSystem::Init();
    mpInstance = new cLoomSoundSystem;
    LoomMix::cLoomSoundSystem::SetGraphUpdate(mpInstance);
  }
  return kOk;
}

int cLoomSoundSystem::Shutdown() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  LoomMix::cLoomSoundSystem::SetGraphUpdate(nullptr);
  delete mpInstance; // sounds leave the update list through the instance while it goes
  mpInstance = nullptr;
  LoomMix::cLoomSoundSystem::Shutdown();
  return kOk;
}

int64_t cLoomSoundSystem::GlobalMixTime() {
  return LoomMix::cGlobalMixTime::mllGlobalMixTime;
}

cLoomSoundSystem::cLoomSoundSystem() : mDefaults(new cPropertySet) {
  FillDefaults();
}

cLoomSoundSystem::~cLoomSoundSystem() {
  ClearAllSounds();
  RemoveAllProjects();
  mUpdateList.Clear();
}

void cLoomSoundSystem::FillDefaults() {
  cPropertySet& d = *mDefaults;
  for (const char* name : {"Expanded", "Enabled", "Live", "Mute", "Solo", "TempoEnabled",
                           "TimeLineLoopEnabled", "ResourceLoopEnabled", "MutualExclusionEnabled", "Stream",
                           "Preload", "Override", "MasterModeSyncOverride", "SourceModeSyncOverride",
                           "Immediate", "Infinite", "Random", "RandomInterval", "RandomRepeats"})
    d[Hash(name)] = tVariant(false);
  for (const char* name : {"MasterModeSyncEnabled", "SourceModeSyncEnabled"})
    d[Hash(name)] = tVariant(true);
  for (const char* name :
       {"Volume", "SendLevel0", "SendLevel1", "SendLevel2", "SendLevel3", "SendLevel4", "SendLevel5",
        "SendLevel6", "SendLevel7", "SendLevel8", "SendLevel9", "FloatMaximum", "FloatTransformMaximum",
        "FloatArgument", "FloatDefault", "VolumeVaryMin", "VolumeVaryMax"})
    d[Hash(name)] = tVariant(1.0f);
  for (const char* name : {"Pan", "PanVaryMin", "PanVaryMax"})
    d[Hash(name)] = tVariant(0.5f);
  for (const char* name : {"Pitch", "FloatMinimum", "FloatTransformMinimum", "Attack", "Decay", "Sustain",
                           "Release", "PitchVaryMin", "PitchVaryMax"})
    d[Hash(name)] = tVariant(0.0f);
  d[Hash("Tempo")] = tVariant(120.0f);
  for (const char* name : {"TimeLineStartPosition", "TimeLineLoopStartPosition", "ResourceStartPosition",
                           "ResourceLoopStartPosition", "IntervalMin", "MidiChannel", "TimeUnitsType"})
    d[Hash(name)] = tVariant(0u);
  for (const char* name : {"TimeLineLoopEndPosition", "ResourceLoopEndPosition"})
    d[Hash(name)] = tVariant(0xFFFFFFFFu);
  for (const char* name : {"TimeLineEndPosition", "ResourceEndPosition"})
    d[Hash(name)] = tVariant(5292000u);
  d[Hash("IntervalMax")] = tVariant(1000u);
  for (const char* name : {"RepeatsMin", "RepeatsMax", "MasterModeSyncNumerator", "SourceModeSyncNumerator"})
    d[Hash(name)] = tVariant(1u);
  for (const char* name : {"BeatsPerBar", "BeatsPerBarDenominator"})
    d[Hash(name)] = tVariant(4u);
  for (const char* name : {"Color", "Steps"})
    d[Hash(name)] = tVariant(9542595u);
  d[Hash("OutputBusMixerChannel")] = tVariant(Hash("Master Bus"));
  for (const char* name : {"MasterModeSyncDenominator", "SourceModeSyncDenominator"})
    d[Hash(name)] = tVariant("Measures");
  for (const char* name : {"MasterModeSyncSlave", "SourceModeSyncSlave"})
    d[Hash(name)] = tVariant("None");
  for (const char* name : {"MasterModeSyncSlaveMode", "MasterModeSyncSourceMode", "SourceModeSyncSlaveMode",
                           "SourceModeSyncSourceMode"})
    d[Hash(name)] = tVariant("Stop");
  for (const char* name : {"MasterModeSyncSource", "SourceModeSyncSource"})
    d[Hash(name)] = tVariant("CurrentArrangement");
}

int cLoomSoundSystem::Update() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  return mUpdateList.Update();
}

int cLoomSoundSystem::AddProject(const cString& name, cLoomProject* project) {
  if (!project)
    return kNotFound;
  cAutoCriticalSection lock(&GlobalCriticalSection());
  auto at = std::find_if(mProjects.begin(), mProjects.end(),
                         [](const std::pair<cString, std::unique_ptr<cLoomProject>>& entry) {
                           return entry.second->LoadPriority() != 0;
                         });
  mProjects.emplace(at, name, std::unique_ptr<cLoomProject>(project));
  return kOk;
}

int cLoomSoundSystem::RemoveAllProjects() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  ClearAllSounds(); // sounds point into their patches
  mProjects.clear();
  return kNotFound;
}

bool cLoomSoundSystem::PatchExists(uint32_t hash) const {
  for (const auto& entry : mProjects)
    if (entry.second->HasPatch(hash))
      return true;
  return false;
}

int cLoomSoundSystem::GetPatch(uint32_t hash, cPropertySet** out) const {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  *out = nullptr;
  for (const auto& entry : mProjects)
    if (entry.second->GetPatch(hash, out) == kOk)
      return kOk;
  *out = nullptr;
  return kNotFound;
}

int cLoomSoundSystem::ConstructPatchHolder(uint32_t playerType, cIPatchHolder** out) {
  *out = nullptr;
  if (playerType == Hash("LoopBox")) {
    *out = MakeLoopBox();
    return kOk;
  }
  for (const char* name : {"VstEffectPlugin", "VstInstrumentPlugin", "VstProgram", "EditList"})
    if (playerType == Hash(name))
      return kOk;
  if (playerType == Hash("SampleResource") || playerType == Hash("MidiResource") || playerType == 0xBDFB42E6u)
    return kNotSupported;
  auto it = Factories().find(playerType);
  if (it == Factories().end() || !it->second)
    return kUnknownPlayerType;
  *out = it->second();
  return kOk;
}

int cLoomSoundSystem::CreateInstance(uint32_t hash, cIPatchHolder** out) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  cPropertySet* patch = nullptr;
  if (GetPatch(hash, &patch) != kOk)
    return kNotFound;
  cIPatchHolder* holder = nullptr;
  const int status = ConstructPatchHolder(patch->Value<uint32_t>(Hash("PlayerType")), &holder);
  if (status != kOk) {
    *out = nullptr;
    return status;
  }
  if (holder)
    holder->SetPatch(*patch);
  *out = holder;
  return kOk;
}

int cLoomSoundSystem::RegisterSound(uint32_t hash, cIPatchHolder* holder) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  if (mSounds.count(hash))
    return kAlreadyPresent;
  mSounds[hash] = holder;
  return kOk;
}

int cLoomSoundSystem::CreateSound(uint32_t hash, cIPatchHolder** out) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  *out = nullptr;
  if (mBuilding.count(hash)) {
    ++mCyclesFound;
    return kGraphCycle;
  }
  mBuilding.insert(hash);
  const uint32_t cyclesBefore = mCyclesFound;
  cIPatchHolder* holder = nullptr;
  int status = CreateInstance(hash, &holder);
  mBuilding.erase(hash);
  if (status == kOk && mCyclesFound != cyclesBefore) {
    // The whole graph is refused: nothing of it refers to this instance afterwards.
    if (cSound* sound = dynamic_cast<cSound*>(holder))
      sound->DetachChildren();
    delete holder;
    return kGraphCycle;
  }
  if (status != kOk)
    return status;
  status = RegisterSound(hash, holder);
  if (status != kOk) {
    delete holder;
    return status;
  }
  *out = holder;
  return kOk;
}

int cLoomSoundSystem::GetPatchHolder(uint32_t hash, cIPatchHolder** out) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  auto it = mSounds.find(hash);
  if (it != mSounds.end()) {
    *out = it->second.Get();
    return kOk;
  }
  return CreateSound(hash, out);
}

int cLoomSoundSystem::GetSound(uint32_t hash, cSound** out) {
  cIPatchHolder* holder = nullptr;
  const int status = GetPatchHolder(hash, &holder);
  *out = status == kOk ? dynamic_cast<cSound*>(holder) : nullptr;
  return status;
}

int cLoomSoundSystem::RemoveSoundsForPatch(uint32_t hash) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  auto it = mSounds.find(hash);
  if (it != mSounds.end()) {
    cSharedPtr<cIPatchHolder> holder = it->second;
    mSounds.erase(it);
  }
  return kOk;
}

int cLoomSoundSystem::ClearAllSounds() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  std::map<uint32_t, cSharedPtr<cIPatchHolder>> sounds;
  sounds.swap(mSounds);
  sounds.clear();
  return kOk;
}

bool cLoomSoundSystem::IsControllerId(uint32_t hash) {
  static const uint32_t kControllers[] = {
      Hash("Volume"),     Hash("Pan"),        Hash("Pitch"),      Hash("Mute"),       Hash("SendLevel0"),
      Hash("SendLevel1"), Hash("SendLevel2"), Hash("SendLevel3"), Hash("SendLevel4"), Hash("SendLevel5"),
      Hash("SendLevel6"), Hash("SendLevel7"), Hash("SendLevel8"), Hash("SendLevel9")};
  return std::find(std::begin(kControllers), std::end(kControllers), hash) != std::end(kControllers);
}

} // namespace Loom
