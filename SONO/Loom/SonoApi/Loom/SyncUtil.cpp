/*
 * Works out when a clip should start so that it lands on the musical grid of the music already
 * playing. GetNextSyncTime finds the sync source at the front of cSyncSystem's arrangement list;
 * GetNextSyncTimeWrtSound then layers the settings of both sides, turns them into a grid period
 * and adds the distance to the next grid point to the global mix time. Periods and positions are
 * in frames, with 44100 to the second. The override chain is a separate lookup that cSyncSystem
 * uses for the sync mode.
 */
#include "SyncUtil.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "LoopBox.h"
#include "PatchUtil.h"
#include "Sound.h"
#include "SyncSystem.h"

namespace Loom {
namespace SyncUtil {

namespace {
const uint32_t kResourceName = Hash("ResourceName");

const cPropertySet* Defaults() {
  return cLoomSoundSystem::mpInstance ? &cLoomSoundSystem::mpInstance->Defaults() : nullptr;
}

// Null for a null patch or a missing key; Take and the chain lookup both skip null sets, so
// callers pass the result on unchecked.
const cPropertySet* NamedBy(const cPropertySet* patch, uint32_t key) {
  return patch && patch->count(key) ? PatchUtil::Patch(patch->Value(key)) : nullptr;
}

// Replaces value with the set's value of key when the set has it.
void Take(const cPropertySet* set, uint32_t key, tVariant& value) {
  // A missing key leaves value as it was, so in a run of calls the last set that has the key wins.
  if (set && set->count(key))
    value = set->Value(key);
}

uint32_t Saturate(double value) {
  // Written as a negated test so that NaN also becomes 0. Converting a double outside the 32-bit
  // range would be undefined, hence the cap as well.
  if (!(value > 0.0))
    return 0;
  return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}
} // namespace

// Fills five slots from strongest to weakest: the clip, its arrangement, the sync source, the
// source's arrangement, the defaults. Slots without a patch stay null, and the two source slots
// are filled only while that sound plays.
int GetOrderedPatchListForOverrides(const cPropertySet& clipPatch, std::vector<const cPropertySet*>& out) {
  out.assign(5, nullptr);
  out[0] = &clipPatch;
  out[1] = NamedBy(&clipPatch, kResourceName);
  const tVariant source = cSyncSystem::SyncSource();
  if (!cSyncSystem::mArrangementList.empty() && cLoomSoundSystem::mpInstance) {
    cSound* sound = nullptr;
    cLoomSoundSystem::mpInstance->GetSound(source.AsUnsigned(), &sound);
    if (sound && sound->IsPlaying()) {
      out[2] = sound->Patch();
      out[3] = NamedBy(out[2], kResourceName);
    }
  }
  out[4] = Defaults();
  return kOk;
}

// The first set holding the key wins, the reverse of a run of Take calls. With no holder the
// result is an undefined variant, whose value then matches no mode by design of the caller's
// comparisons.
tVariant SyncPropertyWithOverrides(uint32_t key, const std::vector<const cPropertySet*>& chain) {
  for (const cPropertySet* set : chain)
    if (set && set->count(key))
      return set->Value(key);
  return tVariant();
}

double GridPeriod(uint32_t count, uint32_t unit, double tempo, uint32_t beatsPerBar, uint32_t loopStart,
                  uint32_t loopEnd, uint32_t start, uint32_t end) {
  static const uint32_t kSamples = Hash("Samples");
  static const uint32_t kMilliseconds = Hash("Milliseconds");
  static const uint32_t kSeconds = Hash("Seconds");
  static const uint32_t kMeasures = Hash("Measures");
  static const uint32_t kBeats = Hash("Beats");
  static const uint32_t kMarkers = Hash("Markers");
  static const uint32_t kLoopPoints = Hash("LoopPoints");
  // Products are taken in 64 bits, so large counts do not wrap.
  const uint64_t beats = static_cast<uint64_t>(beatsPerBar) * count;
  // One bar of 4 beats at tempo 120: x is 4 * 44100 * 60 = 10584000, so Measures gives 88200
  // frames and Beats, dividing by 4 again, 22050. LoopPoints ignores the count and uses the loop
  // length, or the start-to-end length when the loop end is 0.
  const float x = static_cast<float>(beats) * 44100.0f * 60.0f;
  double period = 0.0;
  if (unit == kSamples)
    period = count;
  else if (unit == kMilliseconds)
    period = static_cast<double>(static_cast<uint64_t>(count) * 44100u / 1000u);
  else if (unit == kSeconds)
    period = static_cast<double>(static_cast<uint64_t>(count) * 44100u);
  else if (unit == kMeasures)
    period = x / tempo;
  else if (unit == kBeats || unit == kMarkers)
    period = x / tempo / beatsPerBar;
  else if (unit == kLoopPoints)
    period =
        loopEnd != 0 ? (loopEnd > loopStart ? loopEnd - loopStart : 0u) : (end > start ? end - start : 0u);
  // A tempo or beatsPerBar of 0 can produce infinity or NaN here; both become 0, as does an
  // unknown unit, and FramesToNextGridPoint reads 0 as no grid.
  return std::isfinite(period) && period > 0.0 ? period : 0.0;
}

uint32_t FramesToNextGridPoint(uint32_t pos, uint32_t reference, double period) {
  if (!(period > 0.0) || !std::isfinite(period))
    return 0; // no grid: at once
  if (pos < reference)
    return reference - pos; // the first grid point is the reference itself
  const uint32_t d = pos - reference;
  // With reference 0, period 22050 and pos 30000, n is 2, the next point is 44100 and the wait
  // 14100 frames. With such a whole period, a position exactly on a grid point waits for the
  // following one.
  const uint64_t n = static_cast<uint64_t>(Saturate(std::floor(d / period))) + 1;
  // Truncates the multiple rather than the period, so the fraction of a frame does not add up over
  // many periods.
  const double next = std::trunc(period * static_cast<double>(n));
  const double frames = next - d;
  return Saturate(frames);
}

int GetNextSyncTimeWrtSound(const cPropertySet& clipPatch, cSound* source, int64_t& time) {
  static const uint32_t kMasterNumerator = Hash("MasterModeSyncNumerator");
  static const uint32_t kMasterDenominator = Hash("MasterModeSyncDenominator");
  static const uint32_t kMasterOverride = Hash("MasterModeSyncOverride");
  static const uint32_t kSourceNumerator = Hash("SourceModeSyncNumerator");
  static const uint32_t kSourceDenominator = Hash("SourceModeSyncDenominator");
  static const uint32_t kSourceOverride = Hash("SourceModeSyncOverride");
  static const uint32_t kTempo = Hash("Tempo");
  static const uint32_t kBeatsPerBar = Hash("BeatsPerBar");
  static const uint32_t kStart = Hash("TimeLineStartPosition");
  static const uint32_t kEnd = Hash("TimeLineEndPosition");
  static const uint32_t kLoopStart = Hash("TimeLineLoopStartPosition");
  static const uint32_t kLoopEnd = Hash("TimeLineLoopEndPosition");
  const int64_t now = cLoomSoundSystem::GlobalMixTime();
  if (!source) {
    time = now;
    return kOk;
  }
  const cPropertySet* P = &clipPatch;
  const cPropertySet* SP = source->Patch();
  const cPropertySet* A = NamedBy(SP, kResourceName);
  const cPropertySet* B = NamedBy(P, kResourceName);
  const cPropertySet* D = Defaults();
  // When clip and source share one patch, the clip-side settings below are skipped and the
  // source's own grid applies.
  const bool other = P != SP;

  // Later calls override earlier ones: defaults, the source's arrangement, the source, the clip's
  // arrangement, the clip. The last three count only if their override flag is set. Count and unit
  // are taken separately, so a set with only one of them combines it with the other from an
  // earlier set.
  tVariant count, unit;
  Take(D, kMasterNumerator, count);
  Take(D, kMasterDenominator, unit);
  Take(A, kMasterNumerator, count);
  Take(A, kMasterDenominator, unit);
  if (SP && SP->Value<bool>(kMasterOverride)) {
    Take(SP, kMasterNumerator, count);
    Take(SP, kMasterDenominator, unit);
  }
  if (other) {
    if (B && B->Value<bool>(kSourceOverride)) {
      Take(B, kSourceNumerator, count);
      Take(B, kSourceDenominator, unit);
    }
    if (P->Value<bool>(kSourceOverride)) {
      Take(P, kSourceNumerator, count);
      Take(P, kSourceDenominator, unit);
    }
  }
  // Tempo comes from the defaults and the source side alone, because the grid belongs to the music
  // that is playing; the clip may still change the beats per bar.
  tVariant tempo, beats;
  Take(D, kTempo, tempo);
  Take(A, kTempo, tempo);
  Take(SP, kTempo, tempo);
  Take(D, kBeatsPerBar, beats);
  Take(A, kBeatsPerBar, beats);
  Take(SP, kBeatsPerBar, beats);
  if (other) {
    Take(B, kBeatsPerBar, beats);
    Take(P, kBeatsPerBar, beats);
  }
  uint32_t reference = 0;
  if (SP && SP->count(kStart))
    reference = SP->Value<uint32_t>(kStart);
  else if (SP && SP->count(kResourceName))
    reference = P->Value<uint32_t>(kStart);
  // An unset reference would put the grid point a day away: the grid counts from 0 instead.
  if (reference == kNoPosition)
    reference = 0;
  // Looks up a timeline point of the source, whose patch beats its arrangement; 0 when neither has
  // it.
  auto point = [&](uint32_t key) {
    tVariant value(0u);
    Take(A, key, value);
    Take(SP, key, value);
    return value.AsUnsigned();
  };
  const double period = GridPeriod(count.AsUnsigned(), unit.AsUnsigned(), tempo.AsFloat(), beats.AsUnsigned(),
                                   point(kLoopStart), point(kLoopEnd), point(kStart), point(kEnd));
  uint32_t pos = 0;
  source->GetCurrentPosition(pos);
  // With now at 1000000 and a wait of 14100 frames, the clip is due at 1014100.
  time = now + FramesToNextGridPoint(pos, reference, period);
  return kOk;
}

int GetNextSyncTime(const cPropertySet& clipPatch, int64_t& time) {
  if (cSyncSystem::mArrangementList.empty()) {
    time = cLoomSoundSystem::GlobalMixTime();
    return kOk;
  }
  cSound* sound = nullptr;
  if (cLoomSoundSystem::mpInstance)
    cLoomSoundSystem::mpInstance->GetSound(cSyncSystem::SyncSource().AsUnsigned(), &sound);
  // Leaves time untouched, and cSyncSystem::Play relies on that to keep its own start time.
  if (!sound || !sound->IsPlaying())
    return kNotFound;
  return GetNextSyncTimeWrtSound(clipPatch, sound, time);
}

uint32_t UnrolledPosition(uint32_t position, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                          bool looped) {
  // The Loom:: qualifier is needed: without it the name would resolve to this function, which
  // would call itself forever.
  return Loom::UnrolledPosition(position, start, loopStart, loopEnd, looped);
}

bool IsSyncPropertyKey(uint32_t key) {
  // Static, so the names are not hashed again on each call. Tempo, BeatsPerBar and the TimeLine
  // names are not in the table, although the grid computation reads them.
  static const uint32_t kKeys[] = {Hash("SyncEnabled"),
                                   Hash("SyncSource"),
                                   Hash("SyncSourceMode"),
                                   Hash("SyncSlave"),
                                   Hash("SyncSlaveMode"),
                                   Hash("SyncNumerator"),
                                   Hash("SyncDenominator"),
                                   Hash("MasterModeSyncEnabled"),
                                   Hash("MasterModeSyncOverride"),
                                   Hash("MasterModeSyncSource"),
                                   Hash("MasterModeSyncSourceMode"),
                                   Hash("MasterModeSyncSlave"),
                                   Hash("MasterModeSyncSlaveMode"),
                                   Hash("MasterModeSyncNumerator"),
                                   Hash("MasterModeSyncDenominator"),
                                   Hash("MasterModeFadeTime"),
                                   Hash("SourceModeSyncEnabled"),
                                   Hash("SourceModeSyncOverride"),
                                   Hash("SourceModeSyncSource"),
                                   Hash("SourceModeSyncSourceMode"),
                                   Hash("SourceModeSyncSlave"),
                                   Hash("SourceModeSyncSlaveMode"),
                                   Hash("SourceModeSyncNumerator"),
                                   Hash("SourceModeSyncDenominator"),
                                   Hash("SourceModeFadeTime"),
                                   Hash("ResourceStartPosition"),
                                   Hash("ResourceEndPosition"),
                                   Hash("ResourceLoopStartPosition"),
                                   Hash("ResourceLoopEndPosition"),
                                   Hash("ResourceLoopEnabled")};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

} // namespace SyncUtil
} // namespace Loom
