/*
 * Forms the common base of sounds, which make up a tree: a sound may have one designated child,
 * named in its patch, and a list of further children. Playback calls travel down this tree,
 * skipping disabled links of the designated chain. Property changes arrive in
 * HandleParameterChange, which rebuilds the matching lists, buses or controller values, and
 * OnEndSetPatch links the designated child before effects and buses are worked out. Sounds refer
 * to each other by plain pointers, so ForgetSound has to clear them when a holder goes away.
 */
#include "Sound.h"

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "PatchUtil.h"
#include "PropertySetUtil.h"
#include "WaveSource.h"

namespace Loom {

namespace {
constexpr int kMaxChainLength = 1024; // a longer chain of designated children is taken for a loop

const uint32_t kChildName = Hash("ChildName");
const uint32_t kName = Hash("Name");

cIPatchHolder* FindHolder(uint32_t hash) {
  cIPatchHolder* holder = nullptr;
  if (cLoomSoundSystem::mpInstance && cLoomSoundSystem::mpInstance->GetPatchHolder(hash, &holder) != kOk)
    holder = nullptr;
  return holder;
}

const cStringSet* StringList(const cPropertySet* patch, const char* name) {
  return patch ? PropertySetUtil::GetStringList(*patch, tVariant(Hash(name))) : nullptr;
}

// Sets value to the float under key; false when there is no set or it lacks the key.
bool FindFloat(const cPropertySet* set, uint32_t key, float& value) {
  // The value is left untouched on failure, so a caller's preset survives.
  if (!set)
    return false;
  auto it = set->find(key);
  if (it == set->end())
    return false;
  value = it->second.AsFloat();
  return true;
}

// Hands a call to the enabled sound down the chain of designated children, then to every child.
template <class F> void ForEnabledAndChildren(const cSound& sound, F call) {
  // Disabled links before the chosen sound do not see the call.
  if (cSound* enabled = sound.NextEnabledChild())
    call(*enabled);
  for (cSound* child : sound.Children())
    call(*child);
}
} // namespace

cSound::~cSound() {
  // The update list holds a plain pointer to this sound, so it must be taken off before the memory
  // goes.
  RemoveFromUpdateList();
  mMagic = kDead;
}

const cPropertySet* cSound::DefaultsTable() {
  return cLoomSoundSystem::mpInstance ? &cLoomSoundSystem::mpInstance->Defaults() : nullptr;
}

tVariant cSound::ValueOrDefault(uint32_t key, const tVariant& value) {
  const cPropertySet* defaults = DefaultsTable();
  // Just an undefined value is replaced; a given zero or false is kept.
  if (value.Kind() == kVariantUndefined && defaults && defaults->count(key))
    return defaults->Value(key);
  return value;
}

void cSound::DetachChildren() {
  for (cSound* child : mChildren)
    if (child->mpParent == this)
      child->mpParent = nullptr;
  if (mpChild && mpChild->mpParent == this)
    mpChild->mpParent = nullptr;
  mChildren.clear();
  mpChild = nullptr;
}

// Removes the holder from the places where this sound keeps a pointer: children, parent,
// automation clips and parameters. The pointer is compared and not followed.
void cSound::ForgetSound(const cIPatchHolder* gone) {
  mChildren.remove_if([gone](const cSound* child) { return child == gone; });
  if (mpChild == gone)
    mpChild = nullptr;
  if (mpParent == gone)
    mpParent = nullptr;
  for (auto& target : mAutomation)
    for (auto clip = target.second.begin(); clip != target.second.end();)
      clip = clip->second == gone ? target.second.erase(clip) : std::next(clip);
  for (auto entry = mParameterList.begin(); entry != mParameterList.end();)
    entry = entry->second.AsPointer() == gone ? mParameterList.erase(entry) : std::next(entry);
}

// Gives the first enabled sound of the designated chain, or its last one when all are disabled.
// With B disabled and C enabled in the chain B, C the result is C; if B has no child, it is B
// itself. Null means there is no designated child.
cSound* cSound::NextEnabledChild() const {
  cSound* sound = mpChild;
  // The bound ends the walk when the chain loops back on itself.
  for (int depth = 0; sound && depth < kMaxChainLength; ++depth) {
    if (sound->mEnabled || !sound->mpChild)
      return sound;
    sound = sound->mpChild;
  }
  return sound;
}

int cSound::Play(int64_t mixTime) {
  // The current time, asked for by -1, is resolved once here, so that clips and children get the
  // same start time.
  mStartTime = mixTime == -1 ? cLoomSoundSystem::GlobalMixTime() : mixTime;
  // Must come before the clips start, since StartAutomationClips hands this argument list to them.
  if (mpParent)
    mpParent->GetArgumentList(&mpArgumentList);
  StartAutomationClips(mStartTime);
  // A designated child takes the place of the list: the listed children start just when there is
  // none. Stop, Pause and Kill reach both.
  if (cSound* enabled = NextEnabledChild())
    return enabled->Play(mStartTime);
  for (cSound* child : mChildren)
    child->Play(mStartTime);
  return kOk;
}

int cSound::Stop(int64_t mixTime) {
  mPlaying = false;
  ForEnabledAndChildren(*this, [mixTime](cSound& sound) { sound.Stop(mixTime); });
  return kOk;
}

int cSound::Pause() {
  ForEnabledAndChildren(*this, [](cSound& sound) { sound.Pause(); });
  return kOk;
}

int cSound::Kill() {
  ForEnabledAndChildren(*this, [](cSound& sound) { sound.Kill(); });
  return kOk;
}

int cSound::Cancel() {
  // Goes to the designated child directly, enabled or not, and ends with kNotFound where the chain
  // ends.
  return mpChild ? mpChild->Cancel() : kNotFound;
}

int cSound::Fade(float, bool, bool, int64_t) {
  return kNotImplemented;
}

bool cSound::IsPlaying() const {
  // Asks down the designated chain; listed children are not considered.
  return mPlaying || (mpChild && mpChild->IsPlaying());
}

int cSound::SetPendingPlayPosition(uint32_t position) {
  ForEnabledAndChildren(*this, [position](cSound& sound) { sound.SetPendingPlayPosition(position); });
  return kOk;
}

int cSound::GetPendingPlayPosition(uint32_t& position) const {
  if (cSound* enabled = NextEnabledChild())
    return enabled->GetPendingPlayPosition(position);
  // The first listed child that knows a position answers for all of them.
  for (cSound* child : mChildren)
    if (child->GetPendingPlayPosition(position) == kOk)
      return kOk;
  position = 0;
  return kNotFound;
}

int cSound::SetCurrentPosition(uint32_t position) {
  // Unlike the pending position, this goes to the designated child even when it is disabled.
  if (mpChild)
    return mpChild->SetCurrentPosition(position);
  for (cSound* child : mChildren)
    child->SetCurrentPosition(position);
  return kOk;
}

int cSound::GetCurrentPosition(uint32_t& position) const {
  if (mpChild)
    return mpChild->GetCurrentPosition(position);
  for (cSound* child : mChildren)
    if (child->GetCurrentPosition(position) == kOk)
      return kOk;
  position = 0;
  return kNotFound;
}

int cSound::GetPeak(uint32_t channel, float& peak, bool reset) {
  peak = 0.0f;
  if (mpChild)
    mpChild->GetPeak(channel, peak, reset);
  for (cSound* child : mChildren) {
    float value = 0.0f;
    // The peaks of the listed children are added to that of the designated child: 1000 with 200
    // and 300 gives 1500. A child that reports a failure adds nothing.
    if (child->GetPeak(channel, value, reset) == kOk)
      peak += value;
  }
  return kOk;
}

int cSound::StartAutomationClips(int64_t mixTime) {
  for (auto& target : mAutomation)
    for (auto& clip : target.second) {
      // A clip may offer either interface or both, so each is looked for separately. The arguments
      // are set before Play, so that the clip starts with them.
      if (cIAutomationClip* automation = dynamic_cast<cIAutomationClip*>(clip.second))
        automation->SetArgumentList(mpArgumentList);
      if (cISound* sound = dynamic_cast<cISound*>(clip.second))
        sound->Play(mixTime);
    }
  return kOk;
}

int cSound::Update() {
  return kOk;
}

int cSound::AddToUpdateList() {
  // Without a sound system the flag stays unset, so a later attempt can still be made.
  if (!cLoomSoundSystem::mpInstance)
    return kNotFound;
  cLoomSoundSystem::mpInstance->UpdateList().Add(this);
  mOnUpdateList = true;
  return kOk;
}

int cSound::RemoveFromUpdateList() {
  // The flag avoids a needless removal, and the instance test allows a sound to be destroyed after
  // the system has gone.
  if (mOnUpdateList && cLoomSoundSystem::mpInstance)
    cLoomSoundSystem::mpInstance->UpdateList().Remove(this);
  mOnUpdateList = false;
  return kOk;
}

bool cSound::ControllerValue(uint32_t controller, float& value) const {
  // A value accumulated on this sound goes before the global default. If neither exists, the
  // result is false and the value is unchanged.
  return FindFloat(&mAccumulatedControllerValues, controller, value) ||
         FindFloat(DefaultsTable(), controller, value);
}

int cSound::SetControllerValue(const uint32_t& controller, const float& value, bool propagate) {
  // The order matters: the accumulated value is derived from the external one, and
  // HandleControllerChange may then read the new result.
  mExternalControllerValues[controller] = tVariant(value);
  AccumulateControllerChange(controller);
  HandleControllerChange(controller);
  float passed = value;
  // Passes on the value that ControllerValue reads back after accumulation; the argument is just
  // the starting value.
  if (propagate && mpChild && ControllerValue(controller, passed))
    mpChild->SetControllerValue(controller, passed, true);
  return kOk;
}

int cSound::ResetControllerValue(const uint32_t& controller, bool propagate) {
  // With the external value gone, accumulation drops its own entry too, and ControllerValue falls
  // back to the default.
  mExternalControllerValues.erase(controller);
  AccumulateControllerChange(controller);
  HandleControllerChange(controller);
  if (propagate && mpChild)
    mpChild->ResetControllerValue(controller, true);
  return kOk;
}

// Here the accumulated value simply mirrors the external one, and a missing external value removes
// it.
int cSound::AccumulateControllerChange(uint32_t controller) {
  auto it = mExternalControllerValues.find(controller);
  if (it != mExternalControllerValues.end())
    mAccumulatedControllerValues[controller] = it->second;
  else
    mAccumulatedControllerValues.erase(controller);
  return kOk;
}

int cSound::HandleControllerChange(uint32_t) {
  return kOk;
}

int cSound::ResetControllerValues() {
  if (mpPatch)
    for (const auto& property : *mpPatch)
      if (cLoomSoundSystem::IsControllerId(property.first))
        AccumulateControllerChange(property.first);
  if (mpChild) {
    // Loops over a copy, so that accumulation may change the map meanwhile.
    for (const auto& external : cPropertySet(mExternalControllerValues))
      AccumulateControllerChange(external.first);
    for (const auto& accumulated : mAccumulatedControllerValues)
      mpChild->SetControllerValue(accumulated.first, accumulated.second.AsFloat(), false);
    mpChild->ResetControllerValues();
  }
  for (cSound* child : mChildren) {
    for (const auto& accumulated : mAccumulatedControllerValues)
      child->SetControllerValue(accumulated.first, accumulated.second.AsFloat(), false);
    child->ResetControllerValues();
  }
  return kOk;
}

int cSound::Reset() {
  // A sound with a parent takes over the parent's accumulated values; a root works its own out
  // again.
  if (mpParent)
    return mpParent->ResetChildControllerValues(*this);
  return ResetControllerValues();
}

int cSound::ResetChildControllerValues(cSound& child) {
  for (const auto& accumulated : cPropertySet(mAccumulatedControllerValues))
    child.SetControllerValue(accumulated.first, accumulated.second.AsFloat(), true);
  return kOk;
}

int cSound::GetExternalControllerValue(const uint32_t& controller, float& value) const {
  return FindFloat(&mExternalControllerValues, controller, value) ? kOk : kNotFound;
}

int cSound::GetAccumulatedControllerValue(const uint32_t& controller, float& value) const {
  return FindFloat(&mAccumulatedControllerValues, controller, value) ? kOk : kNotFound;
}

int cSound::GetPatchProperty(const uint32_t& key, float& value) const {
  // Reads the patch alone, without falling back to the defaults table.
  return FindFloat(mpPatch, key, value) ? kOk : kNotFound;
}

int cSound::SetParentSound(cSound* parent) {
  mpParent = parent;
  return kOk;
}

int cSound::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  // Controllers are settled first and return early; the rest of the method deals with named
  // properties.
  if (cLoomSoundSystem::IsControllerId(key)) {
    AccumulateControllerChange(key);
    if (propagate && mpChild) {
      float passed = 0.0f;
      // An undefined value means that the property is no longer set, so the child is reset and not
      // given a number.
      if (value.Kind() != kVariantUndefined && ControllerValue(key, passed))
        mpChild->SetControllerValue(key, passed, true);
      else
        mpChild->ResetControllerValue(key, true);
    }
    return kOk;
  }
  // The default goes into a copy because the output bus case still has to tell an unset value from
  // a given one.
  tVariant copy(value);
  if (copy.Kind() == kVariantUndefined) {
    const cPropertySet* defaults = DefaultsTable();
    if (defaults && defaults->count(key))
      copy = defaults->Value(key);
  }
  static const uint32_t kParameterList = Hash("ParameterList");
  static const uint32_t kEnabled = Hash("Enabled");
  static const uint32_t kOutputBus = Hash("OutputBusMixerChannel");
  static const uint32_t kSoundList = Hash("SoundList");
  static const uint32_t kAutomationKey = Hash("Automation");
  static const uint32_t kInsertEffects = Hash("InsertEffects");
  static const uint32_t kExemplar = Hash("Exemplar");
  if (key == kParameterList) {
    SetUpParameterList();
  } else if (key == kEnabled) {
    mEnabled = copy.AsBool();
  } else if (key == kOutputBus) {
    const uint32_t own = mpPatch ? mpPatch->Value<uint32_t>(kName) : 0;
    // A bus that names this sound itself is ignored, as it would feed its own output. Zero means
    // no bus of its own, and GetOutputBus then uses the parent's.
    if (value.Kind() != kVariantUndefined && copy.AsUnsigned() != own)
      mOutputBus = PatchUtil::ChildPatchId(copy, kChildName);
    else
      mOutputBus = 0;
    if (propagate)
      HandleOutputBusChange();
  } else if (key == kSoundList) {
    mChildren.clear();
    // The list comes as an untyped pointer, so the variant's kind is checked before the cast.
    // Other kinds leave the sound without listed children.
    const cStringSet* list = copy.Kind() == kVariantShared || copy.Kind() == kVariantPointer
                                 ? static_cast<const cStringSet*>(copy.AsPointer())
                                 : nullptr;
    if (list) {
      // A copy keeps the loop valid if the original set changes while children are linked.
      const cStringSet names(*list);
      for (const cString& name : names) {
        cSound* sound = PatchUtil::FindSound(Hash(name));
        // A name without a loaded sound is skipped, and the others keep their order.
        if (!sound)
          continue;
        mChildren.push_back(sound);
        sound->SetParentSound(this);
        sound->mpArgumentList = mpArgumentList;
      }
    }
    // While a patch is being set this is put off, as OnEndSetPatch passes the bus on when the tree
    // is linked.
    if (!mSettingPatch)
      HandleOutputBusChange();
  } else if (key == kAutomationKey) {
    SetUpAutomation();
  } else if (key == kInsertEffects) {
    if (!mSettingPatch)
      HandleInsertEffectsListChange();
  } else if (key == kChildName) {
    // Replaces an existing link; the first one is made in OnEndSetPatch.
    if (mpChild)
      HandleChildnameChange();
  } else if (key == kExemplar) {
    mpExemplar = PatchUtil::Patch(copy);
  }
  return kOk;
}

int cSound::OnEndSetPatch() {
  cPatchHolder::OnEndSetPatch();
  // The child is linked before the bus is handled, because the bus is passed down through that
  // link.
  if (mpPatch && mpPatch->count(kChildName)) {
    mpChild = PatchUtil::FindSound(mpPatch->Value<uint32_t>(kChildName));
    if (mpChild)
      mpChild->SetParentSound(this);
  }
  HandleInsertEffectsListChange();
  HandleOutputBusChange();
  return kOk;
}

int cSound::HandleChildnameChange() {
  if (mpPatch && mpPatch->count(kChildName)) {
    // An unknown name keeps the current child in place.
    if (cSound* child = PatchUtil::FindSound(mpPatch->Value<uint32_t>(kChildName))) {
      mpChild = child;
      child->SetParentSound(this);
    }
  }
  return HandleOutputBusChange();
}

const cPropertySet* cSound::NextChildPatch(const cPropertySet& patch) {
  return PatchUtil::ChildPatch(patch, kChildName);
}

// Follows the child patches to the end of their chain. The result is the given patch itself when
// it names no child, so it is not null.
const cPropertySet* cSound::FinalChildPatch(const cPropertySet& patch) {
  const cPropertySet* current = &patch;
  for (int depth = 0; depth < kMaxChainLength; ++depth) {
    const cPropertySet* next = NextChildPatch(*current);
    if (!next)
      break;
    current = next;
  }
  return current;
}

int cSound::GetOutputBus(uint32_t& bus) const {
  static const uint32_t kInsertBus = Hash("InsertBus");
  // The sound's own bus goes before the parent's, and an InsertBus entry in the patch goes before
  // both. With own 0 and parent 7 the result is 7; an InsertBus of 9 makes it 9.
  bus = mOutputBus ? mOutputBus : mParentOutputBus;
  if (mpPatch && mpPatch->count(kInsertBus))
    bus = mpPatch->Value<uint32_t>(kInsertBus);
  return bus ? kOk : kNotFound;
}

int cSound::HandleOutputBusChange() {
  uint32_t bus = 0;
  // SetParentOutputBus calls this method on the child in turn, so one change runs down the whole
  // tree.
  if (GetOutputBus(bus) == kOk)
    ForEnabledAndChildren(*this, [bus](cSound& sound) { sound.SetParentOutputBus(bus); });
  return HandleInsertEffectsListChange();
}

int cSound::SetOutputBus(uint32_t bus, bool notify) {
  mOutputBus = bus;
  // Without notify the children keep their bus until the next change is handled.
  return notify ? HandleOutputBusChange() : kOk;
}

int cSound::SetParentOutputBus(uint32_t bus) {
  mParentOutputBus = bus;
  return HandleOutputBusChange();
}

// Collects the patches of the named effects under their Index and hands the set to
// DoHandleInsertEffectsListChange, which does nothing in this class. Without a list the set is
// empty, which tells an override that there are no effects.
int cSound::HandleInsertEffectsListChange() {
  static const uint32_t kIndex = Hash("Index");
  cPropertySet effects;
  if (const cStringSet* names = StringList(mpPatch, "InsertEffects"))
    for (const cString& name : *names) {
      const cPropertySet* effect = PatchUtil::Patch(tVariant(Hash(name)));
      if (!effect)
        continue;
      // An effect without an Index is filed under 100. Equal indexes share one entry, and the
      // later effect takes it.
      effects[effect->ValueOrDefault<uint32_t>(kIndex, 100u)].SetPointer(const_cast<cPropertySet*>(effect));
    }
  return DoHandleInsertEffectsListChange(effects);
}

int cSound::DoHandleInsertEffectsListChange(const cPropertySet&) {
  return kOk;
}

int cSound::SetUpParameterList() {
  static const uint32_t kIndex = Hash("Index");
  mParameterList.clear();
  if (const cStringSet* names = StringList(mpPatch, "ParameterList"))
    for (const cString& name : cStringSet(*names)) {
      cIPatchHolder* holder = FindHolder(Hash(name));
      if (!holder)
        continue;
      // The position comes from the parameter's own patch; a holder without patch or Index goes to
      // 0, where a later one replaces it.
      const uint32_t index = holder->Patch() ? holder->Patch()->ValueOrDefault<uint32_t>(kIndex, 0u) : 0u;
      mParameterList[index].SetPointer(holder);
    }
  return kOk;
}

int cSound::GetParameterList(const cPropertySet** out) const {
  *out = &mParameterList;
  return kOk;
}

// Hands out the pointer itself, so parent and child work on the same argument list. It may be
// null.
int cSound::GetArgumentList(cPropertySet** out) {
  *out = mpArgumentList;
  return kOk;
}

int cSound::SetUpAutomation() {
  static const uint32_t kTarget = Hash("AutomationTarget");
  static const uint32_t kController = Hash("AutomationController");
  mAutomation.clear();
  if (const cStringSet* names = StringList(mpPatch, "Automation"))
    for (const cString& name : cStringSet(*names)) {
      cIPatchHolder* holder = FindHolder(Hash(name));
      // The target and controller are read from the clip's patch, so a clip without one cannot be
      // placed.
      if (!holder || !holder->Patch())
        continue;
      // Filed by target, then by controller. A second clip for the same pair replaces the first,
      // so one controller is driven by one clip.
      mAutomation[holder->Patch()->Value<uint32_t>(kTarget)][holder->Patch()->Value<uint32_t>(kController)] =
          holder;
    }
  return kOk;
}

// Moves the automation clips to the position and applies their current values to their targets. A
// target that cannot be found is skipped with all its clips.
int cSound::UpdateAutomation(uint32_t position) {
  static const uint32_t kPlayerType = Hash("PlayerType");
  static const uint32_t kMixerChannel = Hash("MixerChannel");
  for (auto& target : mAutomation) {
    cIPatchHolder* holder = FindHolder(target.first);
    if (!holder)
      continue;
    for (auto& clip : target.second) {
      // The position is set before the value is read, so that the value belongs to this position
      // and not to the previous one.
      if (cIAutomationClip* automation = dynamic_cast<cIAutomationClip*>(clip.second))
        automation->SetCurrentPosition(position);
      LoomMix::cIWaveSource* source = dynamic_cast<LoomMix::cIWaveSource*>(clip.second);
      float value = 0.0f;
      // A clip that is no wave source, or has no static value at the moment, leaves the target as
      // it was.
      if (!source || source->GetStaticValue(value, 0) != kOk)
        continue;
      cSound* sound = dynamic_cast<cSound*>(holder);
      // A mixer channel gets the value as an external controller value, which is kept and passed
      // down to its designated child. Other targets receive a plain parameter change that is not
      // propagated.
      if (sound && holder->Patch() && holder->Patch()->Value<uint32_t>(kPlayerType) == kMixerChannel)
        sound->SetControllerValue(clip.first, value, true);
      else
        holder->HandleParameterChange(clip.first, tVariant(value), false);
    }
  }
  return kOk;
}

} // namespace Loom
