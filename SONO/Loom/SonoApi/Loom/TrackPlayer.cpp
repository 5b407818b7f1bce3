/*
 * Turns the sound list of a track's patch into clip entries and runs them along the timeline in
 * mix time. UpdateOrderedList builds the entries, the timeline setters store a value and pass it
 * on to them, and Play schedules them and puts the track on the update list. From then on Update
 * moves the current position, switches to the pending position when the start time arrives, and
 * updates clips and automation. Stop notes a time and passes it to the clips; a later Update takes
 * the track off the list. While an insert bus is set, controller calls go to it instead of the
 * track's own mixer.
 */
#include "TrackPlayer.h"

#include <algorithm>

#include "Bus.h"
#include "Hash.h"
#include "LoomSoundSystem.h"
#include "MixTime.h"
#include "PatchUtil.h"
#include "PropertySetUtil.h"

namespace Loom {

// mpInsertBus is a plain pointer that does not keep the bus alive. It and any clip entry holding
// the object must let go here, or later calls would reach a dead object.
void cTrackPlayer::ForgetSound(const cIPatchHolder* gone) {
  cSound::ForgetSound(gone);
  if (mpInsertBus == gone)
    mpInsertBus = nullptr;
  ForEntries([gone](cClipEntry& entry) {
    if (entry.Sound() == gone)
      entry.SetSound(nullptr, false);
  });
}

namespace {
constexpr uint32_t kUnnamedResourceType = 0xBDFB42E6u;
const uint32_t kSoundList = Hash("SoundList");
const uint32_t kStartKey = Hash("TimeLineStartPosition");
const uint32_t kEndKey = Hash("TimeLineEndPosition");
const uint32_t kLoopStartKey = Hash("TimeLineLoopStartPosition");
const uint32_t kLoopEndKey = Hash("TimeLineLoopEndPosition");
const uint32_t kLoopEnabledKey = Hash("TimeLineLoopEnabled");
const uint32_t kInsertBus = Hash("InsertBus");

int64_t Now() {
  return cLoomSoundSystem::GlobalMixTime();
}

} // namespace

// The entries were built with a reference to this track, so they go while it is still whole.
cTrackPlayer::~cTrackPlayer() {
  ClearClipList();
  RemoveFromUpdateList();
}

uint32_t cTrackPlayer::Advance(uint32_t position, uint32_t elapsed, bool loopOn, uint32_t loopStart,
                               uint32_t loopEnd) {
  // Only a position that starts before the loop end wraps; one already at or past it runs on.
  const bool beforeLoopEnd = loopOn && position < loopEnd;
  uint32_t moved = MixTime::Move(position, elapsed);
  // Folds the overshoot back into the loop: with a loop from 100 to 500, position 480 and 50
  // elapsed frames give 530, which is 30 past the end, so 130. The modulo copes with a step longer
  // than the loop. A loop without length goes to its start, which also avoids a division by zero.
  if (beforeLoopEnd && moved >= loopEnd)
    moved = loopEnd > loopStart ? loopStart + (moved - loopEnd) % (loopEnd - loopStart) : loopStart;
  return moved;
}

int cTrackPlayer::ClearClipList() {
  mClipEntries.clear();
  return kOk;
}

// Rebuilds the entries from nothing, so a track without a patch or a sound list ends up with none.
int cTrackPlayer::UpdateOrderedList() {
  static const uint32_t kPlayerType = Hash("PlayerType");
  static const uint32_t kName = Hash("Name");
  static const uint32_t kResourceName = Hash("ResourceName");
  static const uint32_t kLoopBox = Hash("LoopBox");
  ClearClipList();
  const cStringSet* names =
      mpPatch ? PropertySetUtil::GetStringList(*mpPatch, tVariant(kSoundList)) : nullptr;
  if (!names)
    return kOk;
  // The loop runs over a copy of the set, so its iterators stay valid should the patch's list
  // change meanwhile.
  for (const cString& name : cStringSet(*names)) {
    const cPropertySet* patch = PatchUtil::Patch(tVariant(Hash(name)));
    if (!patch)
      continue;
    const cPropertySet& final = *FinalChildPatch(*patch);
    std::unique_ptr<cClipEntry> entry(new cClipEntry(*this));
    entry->GetTimeLineInfoFromPatch(final);
    // The type picks the key that names the sound: Name for a LoopBox, ResourceName for the other
    // type handled. A clip of neither type keeps its entry but is given no sound.
    const uint32_t type = final.Value<uint32_t>(kPlayerType);
    if (type == kLoopBox)
      entry->SetSound(PatchUtil::FindSound(final.Value<uint32_t>(kName)), true);
    else if (type == kUnnamedResourceType)
      entry->SetSound(PatchUtil::FindSound(final.Value<uint32_t>(kResourceName)), false);
    // New entries follow the track's timeline at once.
    entry->SetTimeLineStart(mTimeLineStart);
    entry->SetTimeLineEnd(mTimeLineEnd);
    entry->SetLoopStart(mLoopStart);
    entry->SetLoopEnd(mLoopEnd);
    entry->SetLoopEnabled(mLoopEnabled);
    entry->SetPlayFromPosition(mPendingPlayPosition);
    mClipEntries.push_back(std::move(entry));
  }
  // SetUp runs only once the entries have their sounds and timeline values.
  return FixState();
}

int cTrackPlayer::FixState() {
  ForEntries([](cClipEntry& entry) { entry.SetUp(); });
  return kOk;
}

int cTrackPlayer::SetPendingPlayPosition(uint32_t position) {
  mPendingPlayPosition = position;
  ForEntries([position](cClipEntry& entry) { entry.SetPlayFromPosition(position); });
  return kOk;
}

int cTrackPlayer::Play(int64_t mixTime) {
  const int64_t now = Now();
  const int64_t start = mixTime == -1 ? now : mixTime;
  // A start at or before the noted stop time cancels that stop; otherwise Update would take the
  // track off the list when it came.
  if (mStopTime != 0 && start <= mStopTime)
    mStopTime = 0;
  // Off the list the last update time is stale, and the first Update would count the whole idle
  // time as elapsed.
  if (!mOnUpdateList)
    mLastUpdateTime = now;
  mStartTime = start;
  if (mpParent)
    mpParent->GetArgumentList(&mpArgumentList);
  StartAutomationClips(mStartTime);
  // The clips are scheduled from the resolved start time, so that a start "now" schedules them too.
  ForEntries([start](cClipEntry& entry) { entry.Play(start); });
  // A running track keeps its position until the start time, when Update moves it to the pending
  // position.
  if (mOnUpdateList)
    return kOk;
  // Sets the position so that it reaches the pending position just as the start arrives: pending
  // 1000 and a lead of 300 frames give 700. A lead longer than the pending position counts back
  // from the loop end instead, and one longer than both leaves the position as it was.
  const int64_t lead = start - now;
  const uint32_t pending = mPendingPlayPosition == kNoPosition ? mTimeLineStart : mPendingPlayPosition;
  if (lead <= static_cast<int64_t>(pending))
    mCurrentPosition = MixTime::Move(pending, -lead);
  else if (lead <= static_cast<int64_t>(mLoopEnd))
    mCurrentPosition = MixTime::Move(mLoopEnd, -lead);
  return AddToUpdateList();
}

int cTrackPlayer::Update() {
  const int64_t now = Now();
  const uint32_t elapsed = MixTime::Frames(mLastUpdateTime, now);
  mLastUpdateTime = now;
  // Leaving the list does not end this call: the position, clips and automation still get this
  // round.
  if (mStopTime != 0 && now > mStopTime) {
    RemoveFromUpdateList();
    mStopTime = 0;
  }
  // The position is worked out from the start time, not from the update that noticed it, so a late
  // update loses no frames: a start at 10000 seen at 10256 with pending 1000 gives 1256. Clearing
  // mStartTime makes this happen once per Play.
  if (mStartTime != -1 && now >= mStartTime) {
    const uint32_t pending = mPendingPlayPosition == kNoPosition ? mTimeLineStart : mPendingPlayPosition;
    mCurrentPosition = MixTime::Move(pending, now - mStartTime);
    mStartTime = -1;
  } else {
    mCurrentPosition = Advance(mCurrentPosition, elapsed, mLoopEnabled, mLoopStart, mLoopEnd);
  }
  ForEntries([](cClipEntry& entry) { entry.Update(); });
  return UpdateAutomation(mCurrentPosition);
}

int cTrackPlayer::Stop(int64_t mixTime) {
  // Zero and below mean now; a stored stop time of 0 stands for no stop.
  const int64_t at = mixTime <= 0 ? Now() : mixTime;
  mStopTime = at;
  ForEntries([at](cClipEntry& entry) { entry.Stop(at); });
  return kOk;
}

int cTrackPlayer::Kill() {
  static const uint32_t kDontKillChildren = Hash("DontKillChildren");
  RemoveFromUpdateList();
  // With DontKillChildren set, the clips' sounds are not killed and the base Kill is not reached.
  if (mpPatch && mpPatch->Value<bool>(kDontKillChildren))
    return kOk;
  ForEntries([](cClipEntry& entry) {
    if (entry.Sound())
      entry.Sound()->Kill();
  });
  return cSound::Kill();
}

// The peak is that of the loudest clip, not a sum. A clip without a sound, or whose query fails,
// adds nothing, so an empty track reports 0.
int cTrackPlayer::GetPeak(uint32_t channel, float& peak, bool reset) {
  peak = 0.0f;
  ForEntries([&](cClipEntry& entry) {
    float value = 0.0f;
    if (entry.Sound() && entry.Sound()->GetPeak(channel, value, reset) == kOk)
      peak = std::max(peak, value);
  });
  return kOk;
}

int cTrackPlayer::SetControllerValue(const uint32_t& controller, const float& value, bool propagate) {
  if (mpInsertBus)
    return mpInsertBus->SetControllerValue(controller, value, propagate);
  return cMixer::SetControllerValue(controller, value, propagate);
}

int cTrackPlayer::ResetControllerValue(const uint32_t& controller, bool propagate) {
  if (mpInsertBus)
    return mpInsertBus->ResetControllerValue(controller, propagate);
  return cMixer::ResetControllerValue(controller, propagate);
}

int cTrackPlayer::ResetControllerValues() {
  if (mpInsertBus)
    return mpInsertBus->ResetControllerValues();
  return cMixer::ResetControllerValues();
}

int cTrackPlayer::Reset() {
  SetPendingPlayPosition(mTimeLineStart);
  return cMixer::Reset();
}

int cTrackPlayer::SetCurrentPosition(uint32_t position) {
  mCurrentPosition = position;
  return mOnUpdateList ? Play(-1) : kOk;
}

int cTrackPlayer::GetCurrentPosition(uint32_t& position) const {
  // The stored position is only as fresh as the last update, so a running track adds the frames
  // since then.
  position = mOnUpdateList ? MixTime::Move(mCurrentPosition, Now() - mLastUpdateTime) : mCurrentPosition;
  return kOk;
}

int cTrackPlayer::SetTimeLineStartPosition(uint32_t position) {
  return SetForEntries(mTimeLineStart, position, &cClipEntry::SetTimeLineStart);
}

int cTrackPlayer::SetTimeLineEndPosition(uint32_t position) {
  return SetForEntries(mTimeLineEnd, position, &cClipEntry::SetTimeLineEnd);
}

int cTrackPlayer::SetTimeLineLoopStartPosition(uint32_t position) {
  return SetForEntries(mLoopStart, position, &cClipEntry::SetLoopStart);
}

int cTrackPlayer::SetTimeLineLoopEndPosition(uint32_t position) {
  return SetForEntries(mLoopEnd, position, &cClipEntry::SetLoopEnd);
}

int cTrackPlayer::SetTimeLineLoopStartEnabled(bool enabled) {
  return SetForEntries(mLoopEnabled, enabled, &cClipEntry::SetLoopEnabled);
}

int cTrackPlayer::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kIgnored[] = {Hash("AutomationTarget"),
                                      Hash("AutomationController"),
                                      Hash("AutomationObject"),
                                      Hash("AutomationObjectList"),
                                      Hash("DontKillChildren"),
                                      Hash("RowNumber"),
                                      Hash("Height"),
                                      kInsertBus,
                                      Hash("Tempo"),
                                      Hash("TempoEnabled"),
                                      Hash("TimeUnitsType")};
  // These keys are accepted without reaching the base class or the clips.
  if (std::find(std::begin(kIgnored), std::end(kIgnored), key) != std::end(kIgnored))
    return kOk;
  if (key == kSoundList) {
    // The rebuild reads the list from the patch, not from value, so the base class handles the
    // change first.
    cMixer::HandleParameterChange(key, value, propagate);
    return UpdateOrderedList();
  }
  if (key != kStartKey && key != kEndKey && key != kLoopStartKey && key != kLoopEndKey &&
      key != kLoopEnabledKey)
    return cMixer::HandleParameterChange(key, value, propagate);
  const tVariant copy = ValueOrDefault(key, value);
  if (key == kStartKey)
    return SetTimeLineStartPosition(copy.AsUnsigned());
  if (key == kEndKey)
    return SetTimeLineEndPosition(copy.AsUnsigned());
  if (key == kLoopStartKey)
    return SetTimeLineLoopStartPosition(copy.AsUnsigned());
  if (key == kLoopEndKey)
    return SetTimeLineLoopEndPosition(copy.AsUnsigned());
  return SetTimeLineLoopStartEnabled(copy.AsBool());
}

int cTrackPlayer::DoHandleInsertEffectsListChange(const cPropertySet& effects) {
  // Starting from no bus means that each early return leaves controller calls on the track's own
  // mixer.
  mpInsertBus = nullptr;
  if (!mpPatch || !mpPatch->count(kInsertBus) || effects.empty())
    return kOk;
  const uint32_t name = mpPatch->Value<uint32_t>(kInsertBus);
  cBus* bus = dynamic_cast<cBus*>(PatchUtil::FindSound(name));
  if (!bus)
    return kOk;
  mpInsertBus = bus;
  bus->SetInsertEffectsList(cPropertySet());
  // The bus takes over the track's output and the children are pointed at the bus, giving the
  // route child, bus, output.
  uint32_t output = 0;
  if (GetOutputBus(output) == kOk)
    bus->SetOutputBus(output);
  for (cSound* child : mChildren)
    child->SetParentOutputBus(name);
  return kOk;
}

int cTrackPlayer::ClearInsertEffects() {
  mpInsertBus = nullptr;
  return kOk;
}

} // namespace Loom
