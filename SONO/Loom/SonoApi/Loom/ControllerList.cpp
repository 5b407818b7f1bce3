/*
 * Keeps a map from name hash to property kind and fills it from a fixed table. Init empties the
 * map, registers the typed names with their kinds, then passes the further names to cUnhasher
 * alone, so these get no map entry. Both Insert overloads take the hash from cUnhasher, while a
 * lookup by name goes through Hash, so the two must agree for a name to be found again. Nothing
 * here takes a lock: by the rules of std::map, no Insert, Init or Shutdown may overlap a lookup on
 * another thread.
 */
#include "ControllerList.h"

#include "Hash.h"
#include "Unhasher.h"

namespace Loom {

// Keyed by the hash alone, so two names with the same hash would share one entry, and iteration
// runs in hash order, not in order of registration.
std::map<uint32_t, tControllerInfo> cControllerList::gControllerList;

namespace {

struct tNameKind {
  const char* mName;
  // Copied unchanged into tControllerInfo::mKind. A row should not use 0, because ControllerInfo
  // also reports 0 for an unknown name.
  int32_t mKind;
};

// Typed property names, registered in this order.
const tNameKind kTypedNames[] = {
    {"Mute", 4},
    {"Tempo", 4},
    {"Volume", 4},
    {"Pan", 4},
    {"Pitch", 4},
    {"Attack", 4},
    {"Decay", 4},
    {"Sustain", 4},
    {"Release", 4},
    {"SendLevel0", 4},
    {"SendLevel1", 4},
    {"SendLevel2", 4},
    {"SendLevel3", 4},
    {"SendLevel4", 4},
    {"SendLevel5", 4},
    {"SendLevel6", 4},
    {"SendLevel7", 4},
    {"SendLevel8", 4},
    {"SendLevel9", 4},
    {"PitchVaryMin", 4},
    {"PitchVaryMax", 4},
    {"VolumeVaryMin", 4},
    {"VolumeVaryMax", 4},
    {"PanVaryMin", 4},
    {"PanVaryMax", 4},
    {"FloatArgument", 4},
    {"FloatDefault", 4},
    {"Quality", 4},
    {"FloatMinimum", 4},
    {"FloatMaximum", 4},
    {"FloatTransformMinimum", 4},
    {"FloatTransformMaximum", 4},
    {"LoadPriority", 2},
    {"Steps", 2},
    {"MinimumUnsigned", 2},
    {"MaximumUnsigned", 2},
    {"Type", 2},
    {"DisplayStartPosition", 2},
    {"DisplayEndPosition", 2},
    {"MasterModeSyncNumerator", 2},
    {"SourceModeSyncNumerator", 2},
    {"MasterModeFadeTime", 2},
    {"SourceModeFadeTime", 2},
    {"SyncNumerator", 2},
    {"BeatsPerBar", 2},
    {"BeatsPerBarDenominator", 2},
    {"Index", 2},
    {"Width", 2},
    {"Height", 2},
    {"Offset", 2},
    {"Length", 2},
    {"TimeLineStartPosition", 2},
    {"TimeLineEndPosition", 2},
    {"CurrentClip", 2},
    {"ResourceStartPosition", 2},
    {"ResourceEndPosition", 2},
    {"ResourceLoopStartPosition", 2},
    {"ResourceLoopEndPosition", 2},
    {"TimeLineLoopStartPosition", 2},
    {"TimeLineLoopEndPosition", 2},
    {"FadeLength", 2},
    {"GridResolution", 2},
    {"TimeUnitsType", 2},
    {"Priority", 2},
    {"IntervalMin", 2},
    {"IntervalMax", 2},
    {"RepeatsMin", 2},
    {"RepeatsMax", 2},
    {"MidiChannel", 2},
    {"Id", 2},
    {"ProgramNumber", 2},
    {"NumPrograms", 2},
    {"NumParameters", 2},
    {"NumInputs", 2},
    {"NumOutputs", 2},
    {"EffectsReturnNumber", 2},
    {"RowNumber", 2},
    {"Color", 2},
    {"Live", 1},
    {"Expanded", 1},
    {"ArrangementDetailsExpanded", 1},
    {"TreeNodeExpanded", 1},
    {"MasterModeSyncOverride", 1},
    {"SourceModeSyncOverride", 1},
    {"MasterModeSyncEnabled", 1},
    {"SourceModeSyncEnabled", 1},
    {"SyncEnabled", 1},
    {"HideRepeatsParameters", 1},
    {"TempoEnabled", 1},
    {"ResourceLoopEnabled", 1},
    {"TimeLineLoopEnabled", 1},
    {"Stream", 1},
    {"Preload", 1},
    {"Solo", 1},
    {"Enabled", 1},
    {"Immediate", 1},
    {"MutualExclusionEnabled", 1},
    {"Expand", 1},
    {"Infinite", 1},
    {"Random", 1},
    {"RandomInterval", 1},
    {"RandomRepeats", 1},
    {"DontKillChildren", 1},
    {"Master", 5},
    {"MasterEnable", 5},
    {"SyncSource", 5},
    {"SyncSlave", 5},
    {"SyncSourceMode", 5},
    {"MasterModeSyncDenominator", 5},
    {"MasterModeSyncSource", 5},
    {"MasterModeSyncSourceMode", 5},
    {"MasterModeSyncSlave", 5},
    {"MasterModeSyncSlaveMode", 5},
    {"SourceModeSyncDenominator", 5},
    {"SourceModeSyncSlave", 5},
    {"SourceModeSyncSource", 5},
    {"SourceModeSyncSlaveMode", 5},
    {"SourceModeSyncSourceMode", 5},
    {"SyncSlaveMode", 5},
    {"SyncDenominator", 5},
    {"Caption", 5},
    {"Name", 5},
    {"Parent", 5},
    {"SourceUrl", 5},
    {"Url", 5},
    {"EffectName", 5},
    {"VendorString", 5},
    {"ProductString", 5},
    {"ProgramName", 5},
    {"VstPluginName", 5},
    {"ParameterName", 5},
    {"ParameterLabel", 5},
    {"ParameterDisplay", 5},
    {"OutputBus", 5},
    {"OutputBusMixerChannel", 5},
    {"Parameter", 5},
    {"Argument", 5},
    {"InsertBus", 5},
    {"ControllerId", 5},
    {"ControllerTarget", 5},
    {"AutomationTarget", 5},
    {"AutomationController", 5},
    {"AutomationObject", 5},
    {"Override", 5},
    {"This", 5},
    {"CurrentSyncSource", 5},
    {"PendingSyncSource", 5},
    {"Follow", 5},
    {"Precede", 5},
    {"PlayInUnison", 5},
    {"RoundTrip", 5},
    {"Fade", 5},
    {"Stop", 5},
    {"Play", 5},
    {"Kill", 5},
    {"Start", 5},
    {"Cancel", 5},
    {"DoNothing", 5},
    {"DoNothingOnce", 5},
    {"Samples", 5},
    {"Beats", 5},
    {"Measures", 5},
    {"Markers", 5},
    {"Milliseconds", 5},
    {"Seconds", 5},
    {"LoopPoints", 5},
    {"UserDefined", 5},
    {"PlayerType", 5},
    {"ChildName", 5},
    {"Exemplar", 5},
    {"Resource", 5},
    {"ResourceName", 5},
    {"SampleResource", 5},
    {"MidiResource", 5},
    {"ArrangementResource", 5},
    {"SampleClip", 5},
    {"MidiClip", 5},
    {"ArrangementClip", 5},
    {"VstEffectPlugin", 5},
    {"VstInstrumentPlugin", 5},
    {"VstProgram", 5},
    {"Bus", 5},
    {"WaveMixer", 5},
    {"EditList", 5},
    {"Track", 5},
    {"TrackPlayer", 5},
    {"QueryDef", 5},
    {"Arrangement", 5},
    {"ArrangementPlayer", 5},
    {"Session", 5},
    {"SessionPlayer", 5},
};
// Names known to the name registry only.
const char* const kFurtherNames[] = {
    "AutomationPoints", "VstParameterList",  "ProjectSettings", "MixerChannel",
    "SoundClip",        "CurrentImportTags", "QueryStringList", "QueryStopStringList",
    "SoundList",        "ParameterList",     "ArgumentList",    "AutomationObjectList",
    "InsertEffects",    "Automation",        "TagList",         "Event",
    "Event Track",      "Event Mixer",       "New Arrangement", "AutomationClip",
    "AttackRelease",    "Envelope",          "MutualExclusion", "LoopBox",
    "MidiLoopBox",      "Transform",         "Mixer",           "Repeater",
    "Randomizer",       "RandomSelector",    "Submix",          "Submix Bus",
};

} // namespace

// Clearing first makes a repeated call rebuild the table. Without it, a kind stored earlier under
// one of these names would stay, since emplace does not replace an existing entry.
void cControllerList::Init() {
  gControllerList.clear();
  for (const tNameKind& entry : kTypedNames) {
    tControllerInfo info;
    info.mKind = entry.mKind;
    // For {"Tempo", 4} cUnhasher returns some hash h, and the map gains the entry h with mKind 4.
    Insert(cString(entry.mName), info);
  }
  // No kind is stored for these: unless its hash equals that of a typed name, "Submix Bus" gives
  // false from HasControllerInfo and kind 0 from ControllerInfo.
  for (const char* name : kFurtherNames)
    cUnhasher::Insert(cString(name));
}

// Empties the map only; the names given to cUnhasher are not removed here. References to map
// entries obtained from Insert or ControllerInfo dangle afterwards.
void cControllerList::Shutdown() {
  gControllerList.clear();
}

// The first registration wins: inserting "Pan" with kind 2 after Init leaves the stored 4 as it
// is, and the caller is not told.
void cControllerList::Insert(const cString& name, const tControllerInfo& info) {
  uint32_t hash = cUnhasher::Insert(name);
  gControllerList.emplace(hash, info);
}

// Gives the caller the stored entry to fill in: a new one starts with kind 0, an existing one
// keeps its kind. Writing through the reference changes the registry itself. It stays valid across
// later inserts, until the map is cleared.
tControllerInfo& cControllerList::Insert(const cString& name) {
  uint32_t hash = cUnhasher::Insert(name);
  return gControllerList.emplace(hash, tControllerInfo()).first->second;
}

// Tells a registered entry of kind 0 from an unknown hash, which the result of ControllerInfo
// alone cannot do.
bool cControllerList::HasControllerInfo(uint32_t hash) {
  return gControllerList.count(hash) != 0;
}
bool cControllerList::HasControllerInfo(const cString& name) {
  return HasControllerInfo(Hash(name));
}

const tControllerInfo& cControllerList::ControllerInfo(uint32_t hash) {
  // Static, so that the reference returned for an unknown hash outlives the call. A lookup
  // therefore never fails and, unlike operator[], never adds an entry.
  static const tControllerInfo none;
  auto it = gControllerList.find(hash);
  return it == gControllerList.end() ? none : it->second;
}

const tControllerInfo& cControllerList::ControllerInfo(const cString& name) {
  return ControllerInfo(Hash(name));
}

} // namespace Loom
