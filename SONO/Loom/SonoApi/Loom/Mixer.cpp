/*
 * Spreads controller changes and resets from a parent sound to its children, and can let one child
 * silence the others. Patch loading rebuilds the table of MIDI channels, and a child that starts
 * can call HandleMutualExclusion before it plays. Children are held as plain pointers, and the
 * last exclusive one is remembered only for comparison.
 */
#include "Mixer.h"

#include "Hash.h"
#include "LoomStatus.h"

namespace Loom {

void cMixer::ForgetSound(const cIPatchHolder* gone) {
  cSound::ForgetSound(gone);
  if (mpLastExclusive == gone)
    mpLastExclusive = nullptr;
}

bool cMixer::IsPlaying() const {
  for (const cSound* child : mChildren)
    if (child->IsPlaying())
      return true;
  return false;
}

int cMixer::SetControllerValue(const uint32_t& controller, const float& value, bool propagate) {
  cSound::SetControllerValue(controller, value, propagate);
  // Children get the value this mixer resolves for the controller, not the raw argument; when
  // ControllerValue yields nothing, they are not told.
  float passed = value;
  if (propagate && ControllerValue(controller, passed))
    for (cSound* child : mChildren)
      child->SetControllerValue(controller, passed, true);
  return kOk;
}

int cMixer::Reset() {
  cSound::Reset();
  for (cSound* child : mChildren)
    child->Reset();
  return kOk;
}

int cMixer::ResetControllerValue(const uint32_t& controller, bool propagate) {
  cSound::ResetControllerValue(controller, propagate);
  if (propagate)
    for (cSound* child : mChildren)
      child->ResetControllerValue(controller, true);
  return kOk;
}

int cMixer::OnEndSetPatch() {
  static const uint32_t kMidiChannel = Hash("MidiChannel");
  cSound::OnEndSetPatch();
  // Starting empty drops channels set through SetMidiChannel before the patch ended; children
  // without the key get no entry.
  mMidiChannels.clear();
  for (cSound* child : mChildren)
    if (child->Patch() && child->Patch()->count(kMidiChannel))
      mMidiChannels[child] = child->Patch()->Value<uint32_t>(kMidiChannel);
  return kOk;
}

int cMixer::HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) {
  static const uint32_t kMutualExclusionEnabled = Hash("MutualExclusionEnabled");
  if (key != kMutualExclusionEnabled)
    return cSound::HandleParameterChange(key, value, propagate);
  // An undefined value falls back to the defaults table when there is one.
  const tVariant& flag =
      value.Kind() == kVariantUndefined && DefaultsTable() ? DefaultsTable()->Value(key) : value;
  mMutualExclusion = flag.AsBool();
  return kOk;
}

int cMixer::HandleMutualExclusion(cSound* sound, int64_t mixTime) {
  // A sound that plays twice in a row stops nobody the second time. If A, B and then A play, B
  // stops A and the last call stops B.
  if (!mMutualExclusion || sound == mpLastExclusive)
    return kOk;
  for (cSound* child : mChildren)
    if (child != sound)
      child->Stop(mixTime);
  mpLastExclusive = sound;
  return kOk;
}

int cMixer::GetMidiChannel(const cISound& sound, uint32_t& channel) const {
  auto it = mMidiChannels.find(&sound);
  if (it == mMidiChannels.end())
    return -1;
  channel = it->second;
  return kOk;
}

int cMixer::SetMidiChannel(const cISound& sound, uint32_t channel) {
  mMidiChannels[&sound] = channel;
  return kOk;
}

} // namespace Loom
