/*
 * Turns a sound's controller, patch and routing changes into calls on the bus mixer it owns.
 * Volume, pan and mute become controller values of the mixer, and the sound list links
 * effects-return buses to it. The output bus is looked up by name, and a bus that is not an
 * effects return starts playing once it is routed. Transport calls go straight to the mixer.
 */
#include "Bus.h"

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "PatchUtil.h"
#include "PropertySetUtil.h"

namespace Loom {

namespace {
const uint32_t kVolume = Hash("Volume");
const uint32_t kPan = Hash("Pan");
const uint32_t kMute = Hash("Mute");
const uint32_t kInsertEffects = Hash("InsertEffects");
const uint32_t kEffectsReturnNumberKey = Hash("EffectsReturnNumber");
const uint32_t kSoundList = Hash("SoundList");
const uint32_t kChildName = Hash("ChildName");
const uint32_t kName = Hash("Name");

} // namespace

// The false says this is not the master, so the mixer takes the master bus, if there is one, as
// its output at construction.
cBus::cBus() : mMixer(tWaveFormat(2, 44100, 32, 1), false) {}

cBus::~cBus() {
  // Sounds that listed this bus as their parent keep no link to it.
  DetachChildren();
}

int cBus::Play(int64_t mixTime) {
  return mMixer.Play(mixTime);
}

int cBus::Pause() {
  return mMixer.Pause();
}

int cBus::Stop(int64_t mixTime) {
  return mMixer.Stop(mixTime);
}

int cBus::Kill() {
  return mMixer.Kill();
}

int cBus::GetPeak(uint32_t, float& peak, bool) {
  peak = 0.0f;
  return kNotSupported;
}

int cBus::Reset() {
  return kNotSupported;
}

int cBus::ResetControllerValues() {
  cSound::ResetControllerValues();
  // The mixer holds its own copy of these values, so each is handed over again after the reset.
  for (uint32_t controller : {kVolume, kPan, kMute})
    HandleControllerChange(controller);
  return kOk;
}

int cBus::HandleControllerChange(uint32_t controller) {
  if (controller == kMute) {
    // Mute works as a factor here: 1 lets the bus sound, and the mixer drops the output at any
    // other value. A failed lookup leaves the bus audible.
    float mute = 1.0f;
    if (GetAccumulatedControllerValue(controller, mute) != kOk)
      mute = 1.0f;
    return mMixer.SetControllerValue(kMute, mute, true);
  }
  if (controller == kInsertEffects)
    return HandleInsertEffectsListChange();
  if (controller != kPan && controller != kVolume)
    return kOk;
  // Neutral starting values, centre pan and full volume, which stand if the lookup leaves value
  // alone.
  float value = controller == kPan ? 0.5f : 1.0f;
  ControllerValue(controller, value);
  return controller == kPan ? mMixer.SetPan(value) : mMixer.SetAttenuation(value);
}

int cBus::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  if (key == kEffectsReturnNumberKey) {
    // An undefined value turns the bus back into an ordinary one.
    mEffectsReturnNumber = value.Kind() == kVariantUndefined ? kNotEffectsReturn : value.AsUnsigned();
    return kOk;
  }
  if (key == kSoundList) {
    HandleSoundList(value);
    if (!mSettingPatch)
      HandleOutputBusChange();
    return kOk;
  }
  return cSound::HandleParameterChange(key, value, propagate);
}

void cBus::HandleSoundList(const tVariant& value) {
  // Links from the previous list go first; otherwise a bus no longer listed would stay a return or
  // a child.
  mMixer.ClearReturnBusses();
  DetachChildren();
  const cStringSet* list = value.Kind() == kVariantShared || value.Kind() == kVariantPointer
                               ? static_cast<const cStringSet*>(value.AsPointer())
                               : nullptr;
  if (!list)
    return;
  // The loop walks a copy, so it does not depend on the patch's own list staying unchanged while
  // sounds are looked up and given a parent.
  const cStringSet names(*list);
  for (const cString& name : names) {
    const cPropertySet* entry = PatchUtil::Patch(tVariant(Hash(name)));
    const cPropertySet* child = entry ? PatchUtil::ChildPatch(*entry, kChildName) : nullptr;
    if (!child)
      continue;
    const uint32_t number = child->ValueOrDefault<uint32_t>(kEffectsReturnNumberKey, kNotEffectsReturn);
    if (number == kNotEffectsReturn)
      continue;
    cBus* returnBus = dynamic_cast<cBus*>(PatchUtil::FindSound(child->Value<uint32_t>(kName)));
    // The cast leaves out sounds that are not buses, and a bus cannot be its own return.
    if (!returnBus || returnBus == this)
      continue;
    // Two links are needed: this mixer pulls the return from slot number, where buses that output
    // to this one also look up their send target, and the return gets this mixer as its output.
    mMixer.SetReturnBus(number, returnBus->mMixer);
    returnBus->mMixer.SetOutputBusMixer(mMixer);
    // The sound of the list entry itself becomes the child, which is looked up apart from the
    // return bus found through ChildName.
    if (cSound* sound = PatchUtil::FindSound(Hash(name))) {
      mChildren.push_back(sound);
      sound->SetParentSound(this);
    }
  }
}

int cBus::HandleOutputBusChange() {
  // A return bus gets its output from the bus that lists it, in HandleSoundList, so its own output
  // setting is not applied.
  if (mEffectsReturnNumber != kNotEffectsReturn)
    return kOk;
  uint32_t bus = 0;
  if (GetOutputBus(bus) == kOk)
    SetOutputBus(bus);
  return kOk;
}

int cBus::SetOutputBus(uint32_t busName) {
  cBus* bus = dynamic_cast<cBus*>(PatchUtil::FindSound(busName));
  if (!bus)
    return kNotFound;
  // A bus that names itself as output keeps the route it has.
  if (&bus->mMixer != &mMixer)
    mMixer.SetOutputBusMixer(bus->mMixer);
  // Only an ordinary bus is started here; a return bus passes its number to the mixer instead.
  if (mEffectsReturnNumber == kNotEffectsReturn)
    return mMixer.Play(-1);
  return mMixer.SetEffectsReturnNumber(mEffectsReturnNumber);
}

int cBus::SetOutputBus(cBus& bus) {
  return mMixer.SetOutputBusMixer(bus.mMixer);
}

int cBus::SetInsertEffectsList(const cPropertySet& effects) {
  return DoHandleInsertEffectsListChange(effects);
}

int cBus::DoHandleInsertEffectsListChange(const cPropertySet&) {
  // No effect is ever inserted: the chain stays empty.
  return mMixer.EffectsChain().Clear();
}

} // namespace Loom
