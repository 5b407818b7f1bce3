/*
 * Keeps the loaded projects and the sounds built from their patches, and serves as the graph
 * update of the mix system. A sound is built on first request: GetPatchHolder looks in the map by
 * name hash, and on a miss CreateSound finds the patch in the projects, picks a factory by
 * "PlayerType", hands the patch over and registers the result. Sounds point into patches and at
 * each other, so removal cuts the links first, then frees the sounds, then the patches. The global
 * lock guards this state and is taken again in nested calls, so it must be re-entrant.
 */
#include "LoomSoundSystem.h"

#include <algorithm>

#include "Arrangement.h"
#include "AudioRenderer.h"
#include "AutomationClip.h"
#include "Bus.h"
#include "ClipPlayer.h"
#include "ControllerList.h"
#include "CriticalSection.h"
#include "Envelope.h"
#include "EventParameter.h"
#include "FileReader.h"
#include "Hash.h"
#include "LoomOpenAl.h"
#include "LoomProject.h"
#include "LoomStatus.h"
#include "LoopBox.h"
#include "MixSoundSystem.h"
#include "Mixer.h"
#include "MixerChannel.h"
#include "MutualExclusion.h"
#include "PropertySet.h"
#include "RandomSelector.h"
#include "Randomizer.h"
#include "Repeater.h"
#include "Sound.h"
#include "SyncSystem.h"
#include "TrackPlayer.h"
#include "Unhasher.h"
#include "Utility.h"
#include "WaveSource.h"
#include "XmlProjectReader.h"
#include "XmlReader.h"

namespace Loom {

// Null before Init and after Shutdown, and also while the constructor runs, so code reached from
// there cannot rely on it.
cLoomSoundSystem* cLoomSoundSystem::mpInstance = nullptr;

namespace {
// Gives each player class a function of the same type, so that the table below can hold them all.
template <class T> cIPatchHolder* Make() {
  return new T;
}

struct tBuiltIn {
  const char* mName;
  cLoomSoundSystem::tFactory mFactory;
};

// Player kinds by "PlayerType"; a null factory is a kind without an instance.
const tBuiltIn kBuiltIns[] = {
    {"Arrangement", &Make<cArrangement>},
    {"TrackPlayer", &Make<cTrackPlayer>},
    {"ArrangementClip", &Make<cClipPlayer>},
    {"Mixer", &Make<cMixer>},
    {"MixerChannel", &Make<cMixerChannel>},
    {"Bus", &Make<cBus>},
    {"Envelope", &Make<cEnvelope>},
    {"AutomationClip", &Make<cAutomationClip>},
    {"Parameter", &Make<cEventParameter>},
    {"LoopBox", &Make<cLoopBox>},
    {"MutualExclusion", &Make<cMutualExclusion>},
    {"RandomSelector", &Make<cRandomSelector>},
    {"Randomizer", &Make<cRandomizer>},
    {"Repeater", &Make<cRepeater>},
    {"VstEffectPlugin", nullptr},
    {"VstInstrumentPlugin", nullptr},
    {"VstProgram", nullptr},
    {"EditList", nullptr},
};

constexpr uint32_t kUnnamedResourceType = 0xBDFB42E6u;

// The project's name: after the last '\\', else after the last '/', else the whole name.
size_t FileNameStart(const std::string& name) {
  size_t at = name.rfind('\\');
  if (at == std::string::npos)
    at = name.rfind('/');
  return at == std::string::npos ? 0 : at + 1;
}
} // namespace

// A static inside the function is built on first use, so player types can be registered during
// static initialisation, whatever the order of the source files.
std::map<uint32_t, cLoomSoundSystem::tFactory>& cLoomSoundSystem::Factories() {
  static std::map<uint32_t, tFactory> factories;
  return factories;
}

// Registering a type again replaces its factory. Registered factories are tried before the
// built-in table, so this can also override a built-in kind.
void cLoomSoundSystem::RegisterPlayerType(uint32_t playerType, tFactory factory) {
  Factories()[playerType] = factory;
}

void cLoomSoundSystem::UnregisterPlayerType(uint32_t playerType) {
  Factories().erase(playerType);
}

// Repeated calls change nothing. The mix system is started first, and it learns of the instance
// only once that is fully constructed.
int cLoomSoundSystem::Init() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  if (!mpInstance) {
    LoomMix::cMixSoundSystem::Init();
    mpInstance = new cLoomSoundSystem;
    LoomMix::cMixSoundSystem::SetGraphUpdate(mpInstance);
  }
  return kOk;
}

int cLoomSoundSystem::Shutdown() {
  // The renderer's thread is stopped before the lock is taken. Its tick needs the same lock and
  // StopCallbacks waits for the thread, so the other order could hang.
  if (mpInstance && mpInstance->mpRenderer)
    mpInstance->mpRenderer->StopCallbacks();
  cAutoCriticalSection lock(&GlobalCriticalSection());
  // The mix system lets go of the instance before it is deleted, and is itself shut down last.
  LoomMix::cMixSoundSystem::SetGraphUpdate(nullptr);
  delete mpInstance; // sounds leave the update list through the instance while it goes
  mpInstance = nullptr;
  LoomMix::cMixSoundSystem::Shutdown();
  return kOk;
}

int64_t cLoomSoundSystem::GlobalMixTime() {
  return LoomMix::cGlobalMixTime::mllGlobalMixTime;
}

cLoomSoundSystem::cLoomSoundSystem() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  SeedRandomNumberGenerator();
  cControllerList::Init();
  mDefaults.reset(new cPropertySet);
  FillDefaults();
}

// Sounds go before the projects whose patches they use, and the controller list goes after both.
cLoomSoundSystem::~cLoomSoundSystem() {
  ClearAllSounds();
  RemoveAllProjects();
  mUpdateList.Clear();
  cControllerList::Shutdown();
}

// Fills the default property set, grouped by value, with keys hashed like patch names. The literal
// types matter: false, 1.0f, 0u and "None" reach tVariant as different C++ types, so 0 in place of
// 0.0f would store another kind of value.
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
  // The largest 32-bit value, so no 32-bit position lies beyond the default loop end.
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
  // The bus is stored as the hash of its name, an unsigned number, while the sync settings below
  // are stored as text.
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

// The renderer is not owned. cLoomOpenAl registers itself here and passes null when it is
// destroyed.
int cLoomSoundSystem::SetRenderer(cIAudioRenderer* renderer) {
  mpRenderer = renderer;
  return kOk;
}

int cLoomSoundSystem::StartCallbacks() {
  int status = kOk;
  if (mpRenderer)
    status = mpRenderer->StartCallbacks();
  // Runs one pass of the output streams on the calling thread at once, instead of waiting for the
  // first tick.
  if (cLoomOpenAl::mpInstance)
    cLoomOpenAl::mpInstance->Update();
  return status;
}

// Call it without the global lock held: the renderer may wait for a thread whose tick needs that
// lock.
int cLoomSoundSystem::StopCallbacks_DoesNotLock() {
  return mpRenderer ? mpRenderer->StopCallbacks() : kOk;
}

int cLoomSoundSystem::Update() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  // Sync comes first, so the sounds updated next see its result within the same tick.
  cSyncSystem::Update();
  return mUpdateList.Update();
}

// Parses into a project that is still private to this call; if parsing fails, the unique_ptr
// destroys it and the list stays as it was.
int cLoomSoundSystem::AddProject(const cString& name, cIReader& reader) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  std::unique_ptr<cLoomProject> project(new cLoomProject);
  int status = kOk;
  {
    // The inner block ends the parser and the handler, which refer to the project, before the
    // project is passed on.
    cXmlReader xml;
    cXmlProjectReader handler(xml, *project);
    status = xml.Read(reader);
  }
  if (status != kOk)
    return ReportFailure(status, "the project %s does not parse and is not loaded", name.str().c_str());
  const std::string& full = name.str();
  // "Songs/Town.xml" gives 6, so the name is "Town.xml" and the folder "Songs/". The folder keeps
  // its separator, which SetProjectFolder relies on.
  const size_t at = FileNameStart(full);
  project->SetName(cString(full.substr(at)));
  project->SetProjectFolder(cString(full.substr(0, at)));
  return AddProject(name, project.release());
}

int cLoomSoundSystem::AddProject(const cString& path) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  // Loading a path again replaces the earlier project. The old one goes before the file is opened,
  // so it is gone even if the open fails.
  RemoveProject(path);
  cFileReader reader(path, cString("rt"));
  if (reader.OpenReader() != kOk)
    return ReportFailure(kNotFound, "the project %s does not open", path.str().c_str());
  return AddProject(path, reader);
}

// Takes ownership of the project. It is inserted before the first one with a non-zero load
// priority: priorities 0, 0, 5 become 0, 0, new, 5. The order matters because GetPatch and
// GetQueryDef return the first match.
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

// Compares the full name given to AddProject, whereas ProjectIsLoaded compares the short name
// without the folder. A project loaded as "Songs/Town.xml" is found here by that path and there by
// "Town.xml".
int cLoomSoundSystem::FindProject(const cString& name, cLoomProject** out) const {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  *out = nullptr;
  for (const auto& entry : mProjects)
    if (entry.first == name) {
      *out = entry.second.get();
      return kOk;
    }
  return kNotFound;
}

bool cLoomSoundSystem::ProjectIsLoaded(const cString& name) const {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  for (const auto& entry : mProjects)
    if (entry.second->Name() == name)
      return true;
  return false;
}

int cLoomSoundSystem::RemoveProject(const cLoomProject* project) {
  static const uint32_t kRoot = Hash("Root Control Mixer Channel");
  cAutoCriticalSection lock(&GlobalCriticalSection());
  // The arrangement list is emptied and the root channel killed before the lookup, so playback is
  // cut even when the project turns out not to be in the list.
  cSyncSystem::CurrentArrangementListClear();
  auto root = mSounds.find(kRoot);
  if (root != mSounds.end())
    if (cSound* sound = dynamic_cast<cSound*>(root->second.Get()))
      sound->Kill();
  auto it = std::find_if(mProjects.begin(), mProjects.end(),
                         [project](const std::pair<cString, std::unique_ptr<cLoomProject>>& entry) {
                           return entry.second.get() == project;
                         });
  if (it == mProjects.end())
    return kNotFound;
  // Sounds point into their patches: they go first.
  RemoveSoundsForProject(*project);
  // Erasing the entry destroys the project and with it the patches, so pointers from GetPatch into
  // this project are invalid from here on.
  mProjects.erase(it);
  return kOk;
}

int cLoomSoundSystem::RemoveProject(const cString& name) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  cLoomProject* project = nullptr;
  if (FindProject(name, &project) == kOk)
    RemoveProject(project);
  return kNotFound;
}

int cLoomSoundSystem::RemoveAllProjects() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  // The front entry is in the list by definition, so each pass removes one project and the loop
  // ends. The call after it drops sounds whose hash matched no project's patch.
  while (!mProjects.empty())
    RemoveProject(mProjects.front().second.get());
  ClearAllSounds();
  return kNotFound;
}

bool cLoomSoundSystem::PatchExists(uint32_t hash) const {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  for (const auto& entry : mProjects)
    if (entry.second->HasPatch(hash))
      return true;
  return false;
}

bool cLoomSoundSystem::PatchExists(const cString& name) const {
  return PatchExists(Hash(name));
}

// The first project in list order that has the hash wins, so a patch can hide one of the same name
// in a later project. A miss leaves null in the output.
int cLoomSoundSystem::GetPatch(uint32_t hash, cPropertySet** out) const {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  *out = nullptr;
  for (const auto& entry : mProjects)
    if (entry.second->GetPatch(hash, out) == kOk)
      return kOk;
  *out = nullptr;
  return kNotFound;
}

int cLoomSoundSystem::GetPatch(const cString& name, cPropertySet** out) const {
  return GetPatch(Hash(name), out);
}

int cLoomSoundSystem::GetQueryDef(uint32_t hash, cPropertySet** out) const {
  *out = nullptr;
  for (const auto& entry : mProjects)
    if (entry.second->GetQueryDef(hash, out) == kOk)
      return kOk;
  *out = nullptr;
  return kNotFound;
}

// Looks for a registered factory, then a built-in one; a null registered factory falls through to
// the table. Built-in kinds without a factory give kOk with a null holder, so callers must check
// the pointer as well as the status. Resource types are known but not playable and give
// kNotSupported.
int cLoomSoundSystem::ConstructPatchHolder(uint32_t playerType, cIPatchHolder** out) {
  *out = nullptr;
  auto registered = Factories().find(playerType);
  if (registered != Factories().end() && registered->second) {
    *out = registered->second();
    return kOk;
  }
  for (const tBuiltIn& kind : kBuiltIns)
    if (playerType == Hash(kind.mName)) {
      *out = kind.mFactory ? kind.mFactory() : nullptr;
      return kOk;
    }
  if (playerType == Hash("SampleResource") || playerType == Hash("MidiResource") ||
      playerType == kUnnamedResourceType)
    return kNotSupported;
  return kUnknownPlayerType;
}

// Builds a holder and gives it its patch but does not register it. On kOk the caller owns the
// result, which may be null.
int cLoomSoundSystem::CreateInstance(uint32_t hash, cIPatchHolder** out) {
  static const uint32_t kPlayerType = Hash("PlayerType");
  cAutoCriticalSection lock(&GlobalCriticalSection());
  cPropertySet* patch = nullptr;
  if (GetPatch(hash, &patch) != kOk)
    return kNotFound;
  cIPatchHolder* holder = nullptr;
  const int status = ConstructPatchHolder(patch->Value<uint32_t>(kPlayerType), &holder);
  if (status != kOk) {
    *out = nullptr;
    return status;
  }
  if (holder)
    holder->SetPatch(*patch);
  *out = holder;
  return kOk;
}

int cLoomSoundSystem::CreateInstance(const cString& name, cIPatchHolder** out) {
  return CreateInstance(Hash(name), out);
}

// On kOk the map shares ownership of the holder; on kAlreadyPresent the caller still owns it. A
// null holder is registered too, so a kind without an instance is not constructed again at each
// request.
int cLoomSoundSystem::RegisterSound(uint32_t hash, cIPatchHolder* holder) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  if (mSounds.count(hash))
    return kAlreadyPresent;
  mSounds[hash] = holder;
  return kOk;
}

// Builds and registers one sound, refusing graphs that lead back to themselves. If A needs B and B
// needs A, the second request for A finds it in mBuilding, raises mCyclesFound and returns
// kGraphCycle. B and then A see that the counter moved while they were being built, and each
// deletes its own holder.
int cLoomSoundSystem::CreateSound(uint32_t hash, cIPatchHolder** out) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  *out = nullptr;
  if (mBuilding.count(hash)) {
    ++mCyclesFound;
    return kGraphCycle;
  }
  mBuilding.insert(hash);
  // The counter is compared because a holder taking its patch does not report a failure from
  // deeper down; CreateInstance can return kOk all the same.
  const uint32_t cyclesBefore = mCyclesFound;
  cIPatchHolder* holder = nullptr;
  int status = CreateInstance(hash, &holder);
  // Removed whatever the result, or a later request for the same hash would be taken for a cycle.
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
  // The hash may have been registered while this holder was being built; the registered one stays
  // and this one is deleted.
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

// Gives kOk with null when the holder exists but is not a cSound, or is itself null, so both the
// status and the pointer need checking.
int cLoomSoundSystem::GetSound(uint32_t hash, cSound** out) {
  cIPatchHolder* holder = nullptr;
  const int status = GetPatchHolder(hash, &holder);
  *out = status == kOk ? dynamic_cast<cSound*>(holder) : nullptr;
  return status;
}

// Requesting the two sounds also builds them if they do not exist yet. A missing one is skipped,
// and the result is kOk either way.
int cLoomSoundSystem::LoadProjects() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  cSound* sound = nullptr;
  if (GetSound(Hash("Root Control Mixer Channel"), &sound) == kOk && sound)
    sound->ResetControllerValues();
  sound = nullptr;
  if (GetSound(Hash("Master Bus Bus"), &sound) == kOk && sound)
    sound->Play(-1);
  return kOk;
}

// Frees sounds that the caller has already taken out of mSounds. The references in gone keep them
// alive while links to them are cut, and clearing it at the end lets them go.
void cLoomSoundSystem::ReleaseSounds(std::vector<cSharedPtr<cIPatchHolder>>& gone) {
  std::vector<cIPatchHolder*> going;
  for (const auto& holder : gone) {
    cIPatchHolder* raw = holder.Get();
    // During a rename one sound has two keys. If the other key is still in the map the sound lives
    // on, so its links must stay; if both were removed it appears twice in gone and is listed
    // once.
    const bool stillNamed = std::any_of(mSounds.begin(), mSounds.end(),
                                        [raw](const auto& entry) { return entry.second.Get() == raw; });
    if (raw && !stillNamed && std::find(going.begin(), going.end(), raw) == going.end())
      going.push_back(raw);
  }
  // Parents and children point at each other: no link may outlive the sound it names.
  auto forget = [&going](cIPatchHolder* holder) {
    if (cSound* sound = dynamic_cast<cSound*>(holder))
      for (cIPatchHolder* raw : going)
        sound->ForgetSound(raw);
  };
  // Surviving sounds forget the departing ones first, then the departing ones forget each other,
  // so no destructor meets a link to a sound already freed.
  for (auto& entry : mSounds)
    forget(entry.second.Get());
  for (cIPatchHolder* raw : going)
    forget(raw);
  gone.clear();
}

int cLoomSoundSystem::RemoveSoundsForPatch(uint32_t hash) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  auto it = mSounds.find(hash);
  if (it != mSounds.end()) {
    // A second reference is taken before the erase; otherwise the sound could be destroyed while
    // others still point at it.
    std::vector<cSharedPtr<cIPatchHolder>> gone{it->second};
    mSounds.erase(it);
    ReleaseSounds(gone);
  }
  return kOk;
}

// Sounds are matched by hash alone, so one with the same name as a patch of this project goes too,
// even if it was built from another project's patch.
int cLoomSoundSystem::RemoveSoundsForProject(const cLoomProject& project) {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  std::vector<cSharedPtr<cIPatchHolder>> gone;
  for (const auto& patch : project.Patches()) {
    auto it = mSounds.find(patch.first);
    if (it == mSounds.end())
      continue;
    gone.push_back(it->second);
    mSounds.erase(it);
  }
  // Released as one batch, so links among the project's own sounds are cut before the first of
  // them is freed.
  ReleaseSounds(gone);
  return kOk;
}

int cLoomSoundSystem::ClearAllSounds() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  std::vector<cSharedPtr<cIPatchHolder>> gone;
  for (auto& entry : mSounds)
    gone.push_back(entry.second);
  // With the map empty, no sound counts as still named, so each one is released.
  mSounds.clear();
  ReleaseSounds(gone);
  return kOk;
}

// Silences the sounds but leaves them registered, so later requests return the same objects.
int cLoomSoundSystem::KillAllSounds() {
  cSyncSystem::CurrentArrangementListClear();
  for (auto& entry : mSounds)
    if (cSound* sound = dynamic_cast<cSound*>(entry.second.Get()))
      sound->Kill();
  return kOk;
}

// First step of a rename: projects file the patch under both names, then its sound gets the second
// key. A project without the patch returns kNotFound, which is ignored here; a name held by a
// different patch stops the rename before the sounds are touched.
int cLoomSoundSystem::HandleRenamePatch_Start(const tVariant& oldName, const tVariant& newName) {
  int status = kOk;
  for (auto& entry : mProjects)
    if (entry.second->HandleRenamePatch_Start(oldName, newName) == kAlreadyPresent)
      status = kAlreadyPresent;
  if (status != kOk)
    return status; // the name belongs to another patch
  auto it = mSounds.find(oldName.AsUnsigned());
  if (it != mSounds.end() && !mSounds.count(newName.AsUnsigned())) {
    const cSharedPtr<cIPatchHolder> shared = it->second;
    // Both keys share one sound, so requests by either name reach the same object until the rename
    // ends.
    mSounds[newName.AsUnsigned()] = shared;
  }
  return kOk;
}

// Second step: drops the old key. A sound that was given the new key in the first step stays alive
// through it, so its links need no cutting.
int cLoomSoundSystem::HandleRenamePatch_End(const tVariant& oldName, const tVariant& newName) {
  mSounds.erase(oldName.AsUnsigned());
  for (auto& entry : mProjects)
    entry.second->HandleRenamePatch_End(oldName, newName);
  return kOk;
}

int cLoomSoundSystem::KludgeSetupVstChain(cIPatchHolder&, cPropertySet&) {
  return kOk;
}

// The names are hashed once, on the first call; after that each check is a short linear search.
bool cLoomSoundSystem::IsControllerId(uint32_t hash) {
  static const uint32_t kControllers[] = {
      Hash("Volume"),     Hash("Pan"),        Hash("Pitch"),      Hash("Mute"),       Hash("SendLevel0"),
      Hash("SendLevel1"), Hash("SendLevel2"), Hash("SendLevel3"), Hash("SendLevel4"), Hash("SendLevel5"),
      Hash("SendLevel6"), Hash("SendLevel7"), Hash("SendLevel8"), Hash("SendLevel9")};
  return std::find(std::begin(kControllers), std::end(kControllers), hash) != std::end(kControllers);
}

} // namespace Loom
