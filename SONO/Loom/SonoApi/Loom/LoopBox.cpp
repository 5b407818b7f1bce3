/*
 * Turns patch properties, controller values and transport calls into calls on one sample player,
 * and passes the transport on to the automation clips attached to it. While a patch is set, three
 * properties are held back until OnEndSetPatch, so that the player is built with the other
 * settings known; the resource property then creates it and SetUpPlayer fills it from the node's
 * fields. SetUpAutomation attaches clips and DetachClips takes them off the same player, so clips
 * must be detached before the player is replaced. Without a player, region, loop and stream values
 * are just stored for the next one.
 */
#include "LoopBox.h"

#include "BusMixer.h"
#include "BusSource.h"
#include "Hash.h"
#include "LoomSoundSystem.h"
#include "MixNotify.h"
#include "PatchUtil.h"

namespace Loom {

// mClips uses the pointer only as a key; without the erase, the next pass over the clips would
// cast a destroyed object.
void cLoopBox::ForgetSound(const cIPatchHolder* gone) {
  cSound::ForgetSound(gone);
  mClips.erase(const_cast<cIPatchHolder*>(gone));
}

// Stream and Preload come before ResourceName so that, on a first patch, both are already known
// when the player is built, put in its mode and locked.
const uint32_t cLoopBox::malOrderedPatchList[4] = {Hash("Stream"), Hash("Preload"), Hash("ResourceName"), 0};

namespace {
const uint32_t kVolume = Hash("Volume");
const uint32_t kPan = Hash("Pan");
const uint32_t kMute = Hash("Mute");
const uint32_t kMixerTarget = Hash("Mixer");
} // namespace

// With start 1000, loopStart 2000 and loopEnd 3000, position 1500 gives 2500 directly. Position
// 2000 is exactly the loop end and gives 2000, and position 2500 is 500 past it and gives 2000 +
// 500 % 1000 = 2500.
uint32_t UnrolledPosition(uint32_t position, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                          bool looped) {
  // The sum is taken in 64 bits and capped one below kNoPosition, so a large position can neither
  // wrap round nor turn into the unset value.
  const uint64_t plain = static_cast<uint64_t>(start) + position;
  // An unset, empty or reversed loop, or one that ends at or before the start, counts as no loop;
  // this also keeps the subtractions and the modulus below valid.
  if (!looped || loopEnd == kNoPosition || loopEnd <= loopStart || loopEnd <= start ||
      position < loopEnd - start)
    return plain < kNoPosition ? static_cast<uint32_t>(plain) : kNoPosition - 1;
  // Past the loop end: wrap inside the loop, counted from the loop start.
  const uint32_t past = position - (loopEnd - start);
  return loopStart + past % (loopEnd - loopStart);
}

cLoopBox::cLoopBox() {
  mEnabled = true;
}

cLoopBox::~cLoopBox() {
  // The clips are other players and may be gone already; only the own player is touched.
  if (mPlayer) {
    // Preloading holds one lock, and an open player that is not streamed holds another, so each is
    // given back on its own.
    if (mPreload)
      mPlayer->Unlock();
    mPlayer->Stop(0);
    if (mOpened)
      mPlayer->Close();
  }
  mOpened = false;
  mPlayer.SafeRelease();
}

// True for the keys that OnEndSetPatch applies itself.
bool cLoopBox::IgnorePropertyWhileSettingPatch(uint32_t key) {
  for (const uint32_t* k = malOrderedPatchList; *k; ++k)
    if (*k == key)
      return true;
  return false;
}

int cLoopBox::OnStartSetPatch(const cPropertySet& patch) {
  return cSound::OnStartSetPatch(patch);
}

// Runs the held-back keys through the ordinary parameter path, in list order, before the base
// class finishes the patch.
int cLoopBox::OnEndSetPatch() {
  for (const uint32_t* k = malOrderedPatchList; *k; ++k)
    cPatchHolder::HandleParameterChange(*k, false);
  return cSound::OnEndSetPatch();
}

// Must run before the player is locked, because Lock reads the end position to decide how much to
// decode.
void cLoopBox::SetUpPlayer() {
  LoomMix::cSound& player = *mPlayer;
  player.SetLooped(mLoopEnabled);
  player.SetLoopStart(mLoopStart);
  player.SetLoopEnd(mLoopEnd);
  player.SetStartPosition(mStartPosition);
  player.SetEndPosition(mEndPosition);
  player.SetStreamed(mStream);
  // A play without an explicit position starts at the region's start, moved on by the offset.
  player.SetPendingPlayPosition(mStartPosition + mOffset);
}

int cLoopBox::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kResourceName = Hash("ResourceName");
  static const uint32_t kStart = Hash("ResourceStartPosition");
  static const uint32_t kEnd = Hash("ResourceEndPosition");
  static const uint32_t kLoopStartKey = Hash("ResourceLoopStartPosition");
  static const uint32_t kLoopEndKey = Hash("ResourceLoopEndPosition");
  static const uint32_t kLoopEnabled = Hash("ResourceLoopEnabled");
  static const uint32_t kOffset = Hash("Offset");
  static const uint32_t kStream = Hash("Stream");
  static const uint32_t kPreload = Hash("Preload");
  static const uint32_t kSoundList = Hash("SoundList");
  static const uint32_t kUrl = Hash("Url");
  static const uint32_t kIgnored[] = {Hash("Tempo"),
                                      Hash("TempoEnabled"),
                                      Hash("TimeUnitsType"),
                                      Hash("RowNumber"),
                                      Hash("AutomationTarget"),
                                      Hash("AutomationController"),
                                      Hash("TimeLineStartPosition"),
                                      Hash("TimeLineEndPosition"),
                                      Hash("TimeLineLoopStartPosition"),
                                      Hash("TimeLineLoopEndPosition"),
                                      Hash("TimeLineLoopEnabled")};

  // The branches below work on the value or its default, while the base class is handed the value
  // as it came.
  const tVariant copy = ValueOrDefault(key, value);

  if (key == kResourceName) {
    const uint32_t name = copy.AsUnsigned();
    // Setting the same resource again keeps the player, with its open state and its locks.
    if (name == mResourceName && mPlayer)
      return kOk;
    mResourceName = name;
    const cPropertySet* resource = PatchUtil::Patch(copy);
    const tVariant url = resource ? resource->Value(kUrl) : tVariant();
    // Needs the old player still in mPlayer, since the clips are taken off that one;
    // SetUpAutomation below attaches them to the new one.
    DetachClips();
    mOpened = false;
    mPlayer = new LoomMix::cSound(url, mStream);
    SetUpPlayer();
    if (mPreload)
      mPlayer->Lock(); // holds the decoded sample, up to the region's end
    SetUpAutomation();
    // A player made outside a patch change has none of the node's bus and controller settings yet,
    // so they are sent again.
    if (!mSettingPatch) {
      HandleOutputBusChange();
      for (const auto& accumulated : mAccumulatedControllerValues)
        HandleControllerChange(accumulated.first);
    }
  } else if (key == kStart) {
    mStartPosition = copy.AsUnsigned();
    if (mPlayer) {
      mPlayer->SetStartPosition(mStartPosition);
      mPlayer->SetPendingPlayPosition(mStartPosition + mOffset);
    }
  } else if (key == kEnd) {
    mEndPosition = copy.AsUnsigned();
    if (mPlayer)
      mPlayer->SetEndPosition(mEndPosition);
  } else if (key == kLoopStartKey) {
    mLoopStart = copy.AsUnsigned();
    if (mPlayer)
      mPlayer->SetLoopStart(mLoopStart);
  } else if (key == kLoopEndKey) {
    mLoopEnd = copy.AsUnsigned();
    if (mPlayer)
      mPlayer->SetLoopEnd(mLoopEnd);
  } else if (key == kLoopEnabled) {
    mLoopEnabled = copy.AsBool();
    if (mPlayer)
      mPlayer->SetLooped(mLoopEnabled);
  } else if (key == kOffset) {
    mOffset = copy.AsUnsigned();
    // The seek moves an open player at once; the pending position serves the next start.
    if (mPlayer) {
      mPlayer->SetCurrentPosition(mOffset +
                                  mStartPosition); // a player that is not open yet keeps no position
      mPlayer->SetPendingPlayPosition(mOffset + mStartPosition);
    }
  } else if (key == kStream) {
    mStream = copy.AsBool();
    if (mPlayer)
      mPlayer->SetStreamed(mStream);
  } else if (key == kPreload) {
    // Playback stops before the lock changes. mPreload stands for a single lock, so setting the
    // same value again must not lock or unlock.
    Stop(0);
    const bool preload = copy.AsBool();
    if (preload != mPreload) {
      mPreload = preload;
      if (mPlayer)
        preload ? mPlayer->Lock() : mPlayer->Unlock();
    }
  } else if (key == kSoundList) {
    cSound::HandleParameterChange(key, value, propagate);
    if (mSettingPatch)
      HandleOutputBusChange();
  } else {
    // These keys are accepted without effect and do not reach the base class.
    for (uint32_t ignored : kIgnored)
      if (key == ignored)
        return kOk;
    return cSound::HandleParameterChange(key, value, propagate);
  }
  return kOk;
}

// Sends the controller's value to the player. When no value is known, volume and sends get 1 and
// pan gets 0.5. Returns kOk without a player and kNotFound for a controller that is not handled
// here.
int cLoopBox::HandleControllerChange(uint32_t controller) {
  if (!mPlayer)
    return kOk;
  float value = 1.0f;
  const bool known = ControllerValue(controller, value);
  if (controller == kVolume)
    return mPlayer->SetAttenuation(known ? value : 1.0f);
  if (controller == kPan)
    return mPlayer->SetPan(known ? value : 0.5f);
  if (controller == kMute) {
    // Mute is sent as the accumulated controller value, or as 1 when there is none, not as the
    // result of ControllerValue.
    float mute = 1.0f;
    if (GetAccumulatedControllerValue(controller, mute) != kOk)
      mute = 1.0f;
    return mPlayer->SetControllerValue(kMute, mute, true);
  }
  for (uint32_t i = 0; i < 10; ++i)
    if (controller == LoomMix::sendPropertyId[i])
      // The player has sends 0 to 3 only.
      return i < LoomMix::cBusMixer::kReturnCount ? mPlayer->SetSendAttenuation(i, known ? value : 1.0f)
                                                  : kNotFound;
  return kNotFound;
}

// Follows the bus hash to a sound and from there to its mixer. If a step fails, the player keeps
// the bus it had; the base class is called in either case.
int cLoopBox::HandleOutputBusChange() {
  uint32_t bus = 0;
  if (mPlayer && GetOutputBus(bus) == kOk && cLoomSoundSystem::mpInstance) {
    cSound* sound = nullptr;
    cLoomSoundSystem::mpInstance->GetSound(bus, &sound);
    if (cIBusSource* busSound = dynamic_cast<cIBusSource*>(sound))
      if (LoomMix::cBusMixer* mixer = busSound->WaveSource())
        mPlayer->SetOutputBusMixer(*mixer);
  }
  return cSound::HandleOutputBusChange();
}

// A clip may stand under several controllers and targets, so the whole map is searched and the
// clip is removed from each controller that names it.
void cLoopBox::DetachClips() {
  if (mPlayer)
    for (cIPatchHolder* clip : mClips) {
      LoomMix::cIWaveSource* source = dynamic_cast<LoomMix::cIWaveSource*>(clip);
      cIMixNotify* notify = dynamic_cast<cIMixNotify*>(clip);
      for (auto& target : mAutomation)
        for (auto& entry : target.second)
          if (entry.second == clip && source)
            mPlayer->RemoveControllerWaveSource(entry.first, *source);
      if (notify)
        mPlayer->RemovePositionChangeNotification(*notify);
    }
  mClips.clear();
}

// Detaching comes first because it finds the clips' controllers through mAutomation, and because
// attaching again without it would add the same clips twice.
int cLoopBox::SetUpAutomation() {
  DetachClips();
  cSound::SetUpAutomation();
  if (!mPlayer)
    return kOk;
  auto target = mAutomation.find(kMixerTarget);
  if (target == mAutomation.end())
    return kOk;
  for (auto& entry : target->second) {
    LoomMix::cIWaveSource* source = dynamic_cast<LoomMix::cIWaveSource*>(entry.second);
    cIMixNotify* notify = dynamic_cast<cIMixNotify*>(entry.second);
    if (source)
      mPlayer->AddControllerWaveSource(entry.first, *source);
    if (notify)
      mPlayer->AddPositionChangeNotification(*notify);
    // Recorded whatever the casts gave, since DetachClips and the transport calls test the clip's
    // type themselves.
    mClips.insert(entry.second);
  }
  return kOk;
}

namespace {
// Calls f for the clips that are sounds and passes over the others.
template <class F> void ForClips(const std::set<cIPatchHolder*>& clips, F f) {
  for (cIPatchHolder* clip : clips)
    if (cISound* sound = dynamic_cast<cISound*>(clip))
      f(*sound);
}
} // namespace

// Clips are started even when there is no player. The player is opened here, not by its own Play,
// so it does not count itself as opened by playing and a stop leaves it open. mOpened is cleared
// only by Kill, a new resource or the destructor.
int cLoopBox::Play(int64_t mixTime) {
  // The clips read the event's numbers from the owner's argument list.
  if (mpParent)
    mpParent->GetArgumentList(&mpArgumentList);
  for (cIPatchHolder* clip : mClips)
    if (cIAutomationClip* automation = dynamic_cast<cIAutomationClip*>(clip))
      automation->SetArgumentList(mpArgumentList);
  ForClips(mClips, [&](cISound& clip) { clip.Play(mixTime); });
  if (!mPlayer)
    return kOk;
  if (!mOpened) {
    const int status = mPlayer->Open();
    if (status != kOk)
      return status;
    mOpened = true;
  }
  return mPlayer->Play(mixTime);
}

int cLoopBox::Stop(int64_t mixTime) {
  ForClips(mClips, [&](cISound& clip) { clip.Stop(mixTime); });
  return mPlayer ? mPlayer->Stop(mixTime) : kOk;
}

// The player keeps no paused position: it stops at once, and its next start goes to the pending
// position.
int cLoopBox::Pause() {
  ForClips(mClips, [](cISound& clip) { clip.Pause(); });
  return mPlayer ? mPlayer->Stop(0) : kOk;
}

int cLoopBox::Cancel() {
  ForClips(mClips, [](cISound& clip) { clip.Cancel(); });
  return mPlayer ? mPlayer->Cancel() : kOk;
}

// Unlike Stop, this also closes the player, so the next Play opens it anew. The status returned is
// that of the stop.
int cLoopBox::Kill() {
  ForClips(mClips, [](cISound& clip) { clip.Kill(); });
  if (!mPlayer)
    return kOk;
  const int status = mPlayer->Stop(0);
  if (mOpened) {
    mPlayer->Close();
    mOpened = false;
  }
  return status;
}

// Clips get the position as given, counted from the region start; the player needs a place in the
// resource, so loops are folded first. Returns kNotFound without a player, although the clips have
// been told.
int cLoopBox::SetPendingPlayPosition(uint32_t position) {
  ForClips(mClips, [&](cISound& clip) { clip.SetPendingPlayPosition(position); });
  if (!mPlayer)
    return kNotFound;
  return mPlayer->SetPendingPlayPosition(
      UnrolledPosition(position, mStartPosition, mLoopStart, mLoopEnd, true));
}

int cLoopBox::Reset() {
  SetCurrentPosition(mStartPosition);
  return cSound::Reset();
}

bool cLoopBox::IsPlaying() const {
  return mPlayer && mPlayer->IsPlaying();
}

// Without a player the peak is 0 and the call still succeeds.
int cLoopBox::GetPeak(uint32_t channel, float& peak, bool reset) {
  peak = 0.0f;
  return mPlayer ? mPlayer->GetPeak(channel, peak, reset) : kOk;
}

int cLoopBox::SetCurrentPosition(uint32_t position) {
  return mPlayer ? mPlayer->SetCurrentPosition(position) : kNotFound;
}

int cLoopBox::GetCurrentPosition(uint32_t& position) const {
  position = 0;
  return mPlayer ? mPlayer->GetCurrentPosition(position) : kNotFound;
}

// This setter and the four after it change the player only, not the node's own fields, so a player
// built later gets the property values again.
int cLoopBox::SetStartPosition(uint32_t position) {
  return mPlayer ? mPlayer->SetStartPosition(position) : kNotFound;
}
int cLoopBox::SetEndPosition(uint32_t position) {
  return mPlayer ? mPlayer->SetEndPosition(position) : kNotFound;
}
int cLoopBox::SetLoopStart(uint32_t position) {
  return mPlayer ? mPlayer->SetLoopStart(position) : kNotFound;
}
int cLoopBox::SetLoopEnd(uint32_t position) {
  return mPlayer ? mPlayer->SetLoopEnd(position) : kNotFound;
}
int cLoopBox::SetLoopEnabled(bool enabled) {
  return mPlayer ? mPlayer->SetLooped(enabled) : kNotFound;
}
int cLoopBox::GetStartPosition(uint32_t& position) const {
  return mPlayer ? mPlayer->GetStartPosition(position) : kNotFound;
}
int cLoopBox::GetEndPosition(uint32_t& position) const {
  return mPlayer ? mPlayer->GetEndPosition(position) : kNotFound;
}
int cLoopBox::GetLoopStart(uint32_t& position) const {
  return mPlayer ? mPlayer->GetLoopStart(position) : kNotFound;
}
int cLoopBox::GetLoopEnd(uint32_t& position) const {
  return mPlayer ? mPlayer->GetLoopEnd(position) : kNotFound;
}
int cLoopBox::GetLoopEnabled(bool& enabled) const {
  return mPlayer ? mPlayer->GetLooped(enabled) : kNotFound;
}

} // namespace Loom
