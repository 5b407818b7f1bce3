/*
 * Mixes one bus block by block: it pulls its sources, adds return buses and senders, applies the
 * controllers and adds the result to the caller's block. Mix works out from the start and stop
 * times which frames sound and leaves them to DoMix. Buses form a tree through mpOutput; mInputs,
 * mReturnBuses, mReturnOf and mReturnSenders are raw links between them that connecting, detaching
 * and destruction must keep in step. The master bus moves the global mix time on, against which
 * starts and stops are compared.
 */
#include "BusMixer.h"

#include "Utility.h"

#include <algorithm>
#include <cstring>

#include "Hash.h"
#include "LoomStatus.h"
#include "MixSoundSystem.h"
#include "SampleConversions.h"

namespace LoomMix {

const uint32_t sendPropertyId[10] = {
    Loom::Hash("SendLevel0"), Loom::Hash("SendLevel1"), Loom::Hash("SendLevel2"), Loom::Hash("SendLevel3"),
    Loom::Hash("SendLevel4"), Loom::Hash("SendLevel5"), Loom::Hash("SendLevel6"), Loom::Hash("SendLevel7"),
    Loom::Hash("SendLevel8"), Loom::Hash("SendLevel9")};

namespace {
const uint32_t kVolume = Loom::Hash("Volume");
const uint32_t kPan = Loom::Hash("Pan");
const uint32_t kMute = Loom::Hash("Mute");
const uint32_t kPitch = Loom::Hash("Pitch");
// Bounds the walk along the outputs in SetOutputBusMixer; a chain that has not ended by then is
// refused like a loop.
constexpr int kMaxRouteDepth = 256;

int64_t Now() {
  return cGlobalMixTime::mllGlobalMixTime;
}

// Adds to what is in out, so several sources can be summed into one block; a scale of 1 skips the
// multiplication.
void AddScaled(float* out, const float* in, uint32_t count, float scale) {
  if (scale == 1.0f) {
    for (uint32_t i = 0; i < count; ++i)
      out[i] += in[i];
  } else {
    for (uint32_t i = 0; i < count; ++i)
      out[i] += scale * in[i];
  }
}
} // namespace

cBusMixer::cBusMixer(const Loom::tWaveFormat& format, bool master) : cWaveMixer(format) {
  mMaster = master;
  Init();
  if (!master) {
    // Being listed in mInputs does not make the bus heard. It becomes a wave source of the output
    // only in ConnectToOutputBus.
    mpOutput = cMixSoundSystem::MasterBus();
    if (mpOutput)
      mpOutput->mInputs.insert(this);
  }
}

cBusMixer::~cBusMixer() {
  // Comes first, while mpOutput is still set: disconnecting also takes this bus out of the sender
  // sets of the output's return buses, which would otherwise keep a dangling pointer.
  cBusMixer::Stop(0);
  // Walks a copy, because DetachInput erases from mInputs.
  for (cBusMixer* input : std::set<cBusMixer*>(mInputs))
    DetachInput(*input);
  if (mpOutput)
    mpOutput->mInputs.erase(this);
  // An owner can hold this bus in more than one slot. Its entry in mReturnOf goes with the last of
  // them, so this too walks a copy.
  for (cBusMixer* owner : std::set<cBusMixer*>(mReturnOf))
    for (uint32_t i = 0; i < kReturnCount; ++i)
      if (owner->mReturnBuses[i] == this)
        owner->RemoveReturnBus(i);
  ClearReturnBusses();
}

void cBusMixer::DetachInput(cBusMixer& input) {
  RemoveWaveSource(input);
  // Send targets are found through the input's mpOutput, so they are unlinked before it is set to
  // null.
  input.RemoveFromAllSendBusses();
  input.mConnected = false;
  input.mpOutput = nullptr;
  mInputs.erase(&input);
}

int cBusMixer::Init() {
  // Runs once. A second run would null mReturnBuses and leave the matching mReturnOf entries
  // behind.
  if (mInitialised)
    return Loom::kOk;
  mInitialised = true;
  std::fill(std::begin(mPeaks), std::end(mPeaks), 0.0f);
  std::fill(std::begin(mSendLevels), std::end(mSendLevels), 0.0f);
  std::fill(std::begin(mReturnBuses), std::end(mReturnBuses), nullptr);
  AddStaticValueWaveSource(kMute, 1.0f);
  AddStaticValueWaveSource(kVolume, 1.0f);
  // Centre is the neutral pan: any other value, hard right included, is applied.
  AddStaticValueWaveSource(kPan, 0.5f);
  AddStaticValueWaveSource(kPitch, 1.0f);
  // The send sources start at 1, but mSendLevels, which decides whether a send is linked, starts
  // at 0, so nothing is sent until SetSendLevel is called.
  for (uint32_t i = 0; i < kReturnCount; ++i)
    AddStaticValueWaveSource(sendPropertyId[i], 1.0f);
  return Loom::kOk;
}

int cBusMixer::CalculateProcessingLevel() {
  if (mOnlyOwnControllers) {
    for (tController& controller : mControllerList) {
      // A controller still at its initial value is skipped by DoMix, whose defaults stand in for
      // it. One marked inactive here stays unheard until this runs again or the list is rebuilt,
      // even if its value changes meanwhile.
      controller.active = controller.own->Value() != controller.own->InitialValue();
      if (controller.active)
        controller.mixer->CalculateProcessingLevel();
    }
  } else {
    for (auto& entry : mControllerMixers)
      entry.second->CalculateProcessingLevel();
  }
  for (cBusMixer* bus : mReturnBuses)
    if (bus)
      bus->CalculateProcessingLevel();
  return cWaveMixer::CalculateProcessingLevel();
}

int cBusMixer::DoMixPart(void* buffer, uint32_t length, uint64_t fromBytes, uint32_t& written) {
  written = 0;
  // Compared in 64 bits before the offset is narrowed, so the cast below cannot cut it; an offset
  // at or past the end mixes nothing.
  if (fromBytes >= length)
    return Loom::kOk;
  return DoMix(static_cast<unsigned char*>(buffer) + fromBytes, length - static_cast<uint32_t>(fromBytes),
               written);
}

int cBusMixer::Mix(void* buffer, uint32_t length, uint32_t& written, float, bool) {
  written = 0;
  const uint32_t align = BlockAlign();
  // Only whole frames are mixed; a partial frame at the end is left alone.
  length -= length % align;
  const int64_t now = Now();
  const int64_t frames = length / align;
  bool handled = false;
  // With now = 1000 and 100 frames the block covers 1000 to 1099: a stop at 1100 is due, because
  // that frame is the first not mixed, while a start at 1100 waits for the next block.
  const bool stopDue = mStopTime != 0 && mStopTime <= now + frames;
  const bool startDue = mStartTime != 0 && mStartTime < now + frames;
  // When the start comes before the stop, the stop belongs to the play about to begin and is
  // handled with the start below.
  if (stopDue && !(startDue && mStartTime < mStopTime)) {
    // The frame at the stop time is the first one not mixed, so a start there follows without a gap.
    const int64_t keep = mStopTime - now;
    if (keep > 0)
      DoMix(buffer, static_cast<uint32_t>(keep) * align, written);
    FinishStop();
    handled = true;
  }
  if (startDue) {
    const int64_t start = mStartTime;
    // The loop walks a copy, so a listener may register or unregister in its callback. Listeners
    // are called before any frame of the new play is mixed.
    mNotifying.assign(mPositionNotifiers.begin(), mPositionNotifiers.end());
    for (Loom::cIMixNotify* notify : mNotifying)
      notify->OnMixNotify(Loom::kNotifyStart, this, start, 0);
    HandleStartTime();
    const int64_t from = start > now ? start - now : 0;
    // A stop later in the same block ends what the start began.
    const bool stopsHere = mStopTime != 0 && mStopTime <= now + frames;
    // With now = 1000, a start at 1020 and a stop at 1050, frames 20 to 49 of the block are mixed.
    // The max keeps the end from falling before the beginning.
    const int64_t end = stopsHere ? std::max<int64_t>(from, mStopTime - now) : frames;
    uint32_t n = 0;
    DoMixPart(buffer, static_cast<uint32_t>(end) * align, static_cast<uint64_t>(from) * align, n);
    // Reported as a full block although its head may be silent, since DoMix reads a short count
    // from a source as the end of a sample.
    written = length;
    // Cleared only after mixing: while it is set, DoMix does not kill a sample player for a short
    // block. FinishStop below needs it at zero, or it would leave the bus connected.
    mStartTime = 0;
    mPlaying = true;
    if (stopsHere)
      FinishStop();
    handled = true;
  }
  if (mPlaying && !handled)
    DoMix(buffer, length, written);
  // Comes last, so the buses mixed under the master all compare their times with the same start of
  // the block.
  if (mMaster)
    cGlobalMixTime::mllGlobalMixTime += frames;
  return Loom::kOk;
}

void cBusMixer::FinishStop() {
  HandleStopTime();
  mStopTime = 0;
  mPlaying = false;
  // A bus with a start still to come stays connected; once off its output, it would no longer be
  // pulled and would not reach that start.
  if (mStartTime == 0 && mConnected)
    DisconnectFromOutputBus();
}

// Reads one controller for the coming block and records it in mControllerValues. Volume, pan and
// mute also go to the members that DoMix scales with, and a mixer at level none leaves their
// defaults in place.
void cBusMixer::ApplyController(uint32_t key, cWaveMixer& mixer, uint32_t frames, uint32_t length,
                                bool& panInUse) {
  tProcessingLevel level = kLevelNone;
  mixer.GetProcessingLevel(level);
  if (level == kLevelNone)
    return;
  float value = 1.0f;
  mixer.GetStaticValue(value, frames);
  if (level == kLevelAudio) {
    // Rendered at audio rate; its value at the block's start applies to the whole block.
    std::unique_ptr<Loom::cAutoBuffer>& slot = mControllerBuffers[key];
    if (!slot)
      slot.reset(new Loom::cAutoBuffer);
    const uint32_t mixerAlign = mixer.WaveFormat().mBlockAlign ? mixer.WaveFormat().mBlockAlign : 4;
    const uint32_t myRate = WaveFormat().mAvgBytesPerSec ? WaveFormat().mAvgBytesPerSec : 1;
    // Converts the block length by the two byte rates so that both cover the same time: 4096 bytes
    // at 352800 per second become 2048 at 176400. The 64-bit product cannot overflow.
    uint64_t bytes = static_cast<uint64_t>(length) * mixer.WaveFormat().mAvgBytesPerSec / myRate;
    bytes -= bytes % mixerAlign;
    // At least one frame is rendered, since samples[0] is read below.
    if (bytes < mixerAlign)
      bytes = mixerAlign;
    if (bytes <= 0x40000000u && slot->SetSize(static_cast<uint32_t>(bytes)) && slot->Size()) {
      float* samples = reinterpret_cast<float*>(slot->Data());
      std::fill(samples, samples + slot->Size() / sizeof(float), 1.0f);
      uint32_t n = 0;
      mixer.Mix(samples, slot->Size(), n, 1.0f, false);
      value = mixer.WaveFormat().mSamplesPerSec < 1001 ? samples[0] : value * samples[0];
    }
  }
  mControllerValues[key] = value;
  if (key == kVolume) {
    mVolume = value;
  } else if (key == kPan) {
    mPan = value;
    panInUse = value != 0.5f;
  } else if (key == kMute) {
    mMute = value;
  }
}

int cBusMixer::DoMix(void* buffer, uint32_t length, uint32_t& written) {
  written = 0;
  const uint32_t frames = length / BlockAlign();
  // Reset for each block, because a controller that is skipped would otherwise leave its value
  // from an earlier block.
  mVolume = 1.0f;
  mMute = 1.0f;
  mPan = 0.0f;
  bool panInUse = false;
  if (mOnlyOwnControllers) {
    for (const tController& controller : mControllerList)
      if (controller.active)
        ApplyController(controller.key, *controller.mixer, frames, length, panInUse);
  } else {
    for (auto& entry : mControllerMixers)
      ApplyController(entry.first, *entry.second, frames, length, panInUse);
  }

  // A bus that leaves its block as it is, with one source that adds to what it mixes into, mixes
  // straight into the output's block: the same sums without a block of its own to clear and add.
  if (!panInUse && MixesStraight()) {
    uint32_t n = 0;
    mAudioSources[0]->Mix(buffer, length, n, 1.0f, false);
    written = n;
    // A pending start keeps the bus alive here; Kill would disconnect it before the start came.
    if (written < length && mStartTime == 0 && mIsSamplePlayer)
      Kill(); // the sample has ended
    mLastLength = written;
    return Loom::kOk;
  }

  if (!mBuffer.SetSize(length) || mBuffer.Size() < length)
    return Loom::ReportFailure(Loom::kOutOfMemory, "no memory for a mix block of %u bytes", length);
  float* own = reinterpret_cast<float*>(mBuffer.Data());
  const uint32_t count = length / sizeof(float);
  cWaveMixer::Mix(own, length, written, 1.0f, false); // clears the block first

  // Returns and senders go into this bus's own block ahead of the scaling, so its volume, pan and
  // effects act on them too. cBusMixer::Mix ignores its gain argument, which leaves the volume to
  // be applied once, further down.
  for (cBusMixer* bus : mReturnBuses) {
    if (!bus)
      continue;
    tProcessingLevel level = kLevelNone;
    bus->GetProcessingLevel(level);
    if (level == kLevelAudio) {
      uint32_t n = 0;
      bus->Mix(own, length, n, mVolume, false);
    }
  }
  for (uint32_t i = 0; i < kReturnCount; ++i) {
    mSending.assign(mReturnSenders[i].begin(), mReturnSenders[i].end());
    // This bus pulls its senders: each adds the block it mixed last, scaled by its send level.
    for (cBusMixer* sender : mSending)
      sender->MixToReturnBus(i, own, length);
  }

  // The bus's volume and pan scale its whole block, whatever feeds it.
  float left = mVolume, right = mVolume;
  // Only the far side is turned down: at volume 1, pan 0.25 gives left 1 and right 0.5, and pan
  // 0.75 gives left 0.5 and right 1. The min caps the lowered side at 1.
  if (panInUse) {
    if (mPan < 0.5f) {
      right = std::min(1.0f, 2.0f * mPan * mVolume);
    } else {
      left = std::min(1.0f, (2.0f - 2.0f * mPan) * mVolume);
    }
  }
  if (left != 1.0f || right != 1.0f) {
    if (WaveFormat().mChannels == 2)
      Loom::ScaleFloatBuffer(own, length, left, right);
    else
      Loom::ScaleFloatBuffer(own, length, mVolume);
  }

  if (mEffectsChain.HasPlugins())
    mEffectsChain.ProcessReplacing(own, length);
  // Muting withholds only the output. Sources and controllers have moved on, and the finished
  // block stays in mBuffer, so sends still carry it.
  if (mMute == 1.0f)
    AddScaled(static_cast<float*>(buffer), own, count, 1.0f);
  if (written < length && mStartTime == 0 && mIsSamplePlayer)
    Kill(); // the sample has ended
  // Limits what MixToReturnBus reads from mBuffer; 0 means there is nothing to send.
  mLastLength = written;
  return Loom::kOk;
}

// Runs on the sender, called from the return bus's DoMix with that bus's block. It reads mBuffer
// after volume, pan and effects were applied, so a send follows the sender's fader but not its
// mute.
int cBusMixer::MixToReturnBus(uint32_t index, void* buffer, uint32_t length) {
  if (index >= kReturnCount)
    return Loom::kNotFound;
  auto it = mStaticControllerSources.find(sendPropertyId[index]);
  if (it == mStaticControllerSources.end() || !mPlaying || mLastLength == 0)
    return Loom::kOk;
  const float x = it->second->Value();
  if (x == 0.0f)
    return Loom::kOk;
  // The smallest of the three sizes keeps the loop inside both blocks, even if the sender's last
  // block was shorter than this one.
  const uint32_t bytes = std::min({length, mLastLength, mBuffer.Size()});
  AddScaled(static_cast<float*>(buffer), reinterpret_cast<const float*>(mBuffer.Data()),
            bytes / sizeof(float), x);
  return Loom::kOk;
}

int cBusMixer::SetPendingPlayPosition(uint32_t) {
  return Loom::kNotSupported;
}

int cBusMixer::GetPendingPlayPosition(uint32_t& position) const {
  position = 0;
  return Loom::kNotSupported;
}

int cBusMixer::Play(int64_t mixTime) {
  const int64_t now = Now();
  mStartTime = mixTime == -1 ? 0 : mixTime;
  // A stop in the past, or one after this start (it ended the play before), goes; one at or before
  // the start still ends the play before.
  const int64_t start = mixTime == -1 ? now : mixTime;
  // With now = 1000 and a stop at 1200, a Play for 1100 drops the stop, while a Play for 1200 or
  // later keeps it.
  if (mStopTime != 0 && (mStopTime < now || mStopTime > start))
    mStopTime = 0;
  // A bus that was not connected starts from scratch: it is silent until its start time.
  const bool fresh = !mConnected;
  if (!mConnected)
    ConnectToOutputBus();
  // A connected bus that is playing carries on with its old play until Mix reaches the new start.
  // Any other bus sounds at once only if the start is now.
  if (fresh || !mPlaying)
    mPlaying = mStartTime == 0 || mStartTime == now;
  return Loom::kOk;
}

int cBusMixer::Cancel() {
  if (mStartTime != 0 && mStartTime > Now())
    mStartTime = 0;
  return Loom::kOk;
}

int cBusMixer::Stop(int64_t mixTime) {
  // Past times and -1 also end here and stop at once; only a later time is left for Mix to act on.
  if (mixTime == 0 || mixTime <= Now())
    return Kill();
  mStopTime = mixTime;
  return Loom::kOk;
}

int cBusMixer::Pause() {
  return Stop(0);
}

int cBusMixer::Kill() {
  mStopTime = 0;
  mPlaying = false;
  DisconnectFromOutputBus();
  return Loom::kOk;
}

bool cBusMixer::IsPlaying() const {
  // Tells of the connection, not of mPlaying, so a bus still waiting for its start counts as
  // playing.
  return mConnected;
}

int cBusMixer::HandleStartTime() {
  return Loom::kOk;
}
int cBusMixer::HandleStopTime() {
  return Loom::kOk;
}
int cBusMixer::Reset() {
  return Loom::kOk;
}
int cBusMixer::ResetControllerValues() {
  return Loom::kOk;
}

int cBusMixer::SetControllerValue(const uint32_t& key, const float& value, bool) {
  auto it = mStaticControllerSources.find(key);
  if (it == mStaticControllerSources.end())
    return Loom::kNotFound;
  return it->second->SetStaticValue(value);
}

// Gives the value last applied in a mix, including what sources from AddControllerWaveSource
// contributed, and kNotFound until there is one. GetStaticControllerValue gives the value that was
// set, whether or not it has been mixed.
int cBusMixer::GetControllerValue(uint32_t key, float& value) const {
  auto it = mControllerValues.find(key);
  if (it == mControllerValues.end())
    return Loom::kNotFound;
  value = it->second;
  return Loom::kOk;
}

int cBusMixer::GetStaticControllerValue(uint32_t key, float& value) const {
  auto it = mStaticControllerSources.find(key);
  if (it == mStaticControllerSources.end())
    return Loom::kNotFound;
  value = it->second->Value();
  return Loom::kOk;
}

int cBusMixer::GetPeak(uint32_t channel, float& value, bool reset) {
  value = 0.0f;
  if (channel >= 8)
    return Loom::kNotFound;
  value = mVolume * mPeaks[channel];
  if (channel == 0 && mPan > 0.0f)
    value *= 1.0f - mPan;
  if (channel == 1 && mPan < 0.0f)
    value *= 1.0f + mPan;
  if (reset)
    mPeaks[channel] = 0.0f;
  return Loom::kOk;
}

int cBusMixer::ConnectToOutputBus() {
  if (!mpOutput)
    return Loom::kNotFound;
  const int status = mpOutput->AddWaveSource(*this);
  mConnected = true;
  // Disconnecting drops the send links but keeps mSendLevels, so the links are made again from the
  // levels here.
  for (uint32_t i = 0; i < kReturnCount; ++i)
    if (mSendLevels[i] != 0.0f)
      AddToSendBus(i);
  return status;
}

int cBusMixer::DisconnectFromOutputBus() {
  if (mpOutput && mConnected)
    mpOutput->RemoveWaveSource(*this);
  RemoveFromAllSendBusses();
  mConnected = false;
  return Loom::kOk;
}

int cBusMixer::SetReturnBus(uint32_t index, cBusMixer& bus) {
  if (index >= kReturnCount)
    return Loom::kNotFound;
  // The slot's former bus is unlinked first. The mReturnOf entry added below lets the return bus
  // clear this slot when it is destroyed.
  RemoveReturnBus(index);
  mReturnBuses[index] = &bus;
  bus.mReturnOf.insert(this);
  return Loom::kOk;
}

int cBusMixer::RemoveReturnBus(uint32_t index) {
  if (index >= kReturnCount)
    return Loom::kNotFound;
  cBusMixer* bus = mReturnBuses[index];
  mReturnBuses[index] = nullptr;
  // The same bus may sit in another slot too; its back link goes only when the last slot is
  // emptied.
  if (bus && std::find(std::begin(mReturnBuses), std::end(mReturnBuses), bus) == std::end(mReturnBuses))
    bus->mReturnOf.erase(this);
  return Loom::kOk;
}

int cBusMixer::GetReturnBus(uint32_t index, cBusMixer** out) const {
  *out = index < kReturnCount ? mReturnBuses[index] : nullptr;
  return index < kReturnCount ? Loom::kOk : Loom::kNotFound;
}

int cBusMixer::AddToReturnBus(uint32_t index, cBusMixer& sender) {
  if (index >= kReturnCount)
    return Loom::kNotFound;
  mReturnSenders[index].insert(&sender);
  return Loom::kOk;
}

int cBusMixer::RemoveFromReturnBus(uint32_t index, cBusMixer& sender) {
  if (index >= kReturnCount)
    return Loom::kNotFound;
  mReturnSenders[index].erase(&sender);
  return Loom::kOk;
}

int cBusMixer::ClearReturnBusses() {
  for (uint32_t i = 0; i < kReturnCount; ++i) {
    // Clears both directions: the buses that send into this one and the return buses this one
    // pulls.
    mReturnSenders[i].clear();
    RemoveReturnBus(i);
  }
  return Loom::kOk;
}

// Send number index goes to the return bus in the same slot of the current output, so the target
// changes with the output.
int cBusMixer::GetSendBus(uint32_t index, cBusMixer** out) const {
  *out = nullptr;
  if (index >= kReturnCount || !mpOutput)
    return Loom::kNotFound;
  *out = mpOutput->mReturnBuses[index];
  return *out ? Loom::kOk : Loom::kNotFound;
}

int cBusMixer::AddToSendBus(uint32_t index) {
  cBusMixer* bus = nullptr;
  // An empty slot is not an error: the level stays in mSendLevels, and the link is tried again at
  // the next connection.
  if (GetSendBus(index, &bus) == Loom::kOk)
    bus->AddToReturnBus(index, *this);
  return Loom::kOk;
}

int cBusMixer::RemoveFromSendBus(uint32_t index) {
  cBusMixer* bus = nullptr;
  if (GetSendBus(index, &bus) == Loom::kOk)
    bus->RemoveFromReturnBus(index, *this);
  return Loom::kOk;
}

int cBusMixer::RemoveFromAllSendBusses() {
  if (!mpOutput)
    return Loom::kOk;
  for (uint32_t i = 0; i < kReturnCount; ++i)
    RemoveFromSendBus(i);
  return Loom::kOk;
}

int cBusMixer::SetMute(bool mute) {
  return SetControllerValue(kMute, mute ? 0.0f : 1.0f, false);
}
int cBusMixer::SetAttenuation(float volume) {
  return SetControllerValue(kVolume, volume, false);
}
int cBusMixer::SetPan(float pan) {
  return SetControllerValue(kPan, pan, false);
}
int cBusMixer::SetSendAttenuation(uint32_t index, float level) {
  return SetSendLevel(index, level);
}

int cBusMixer::SetSendLevel(uint32_t index, float level) {
  if (index >= kReturnCount)
    return Loom::kNotFound;
  SetControllerValue(sendPropertyId[index], level, false);
  const float old = mSendLevels[index];
  mSendLevels[index] = level;
  // Links change only when the level moves between zero and non-zero; going from 0.3 to 0.6 just
  // changes the factor MixToReturnBus reads. Without a connection the level is stored for
  // ConnectToOutputBus.
  if (mConnected) {
    const bool wasOn = old != 0.0f; // NaN counts as on
    const bool isOn = level != 0.0f;
    if (!wasOn && isOn)
      AddToSendBus(index);
    else if (wasOn && !isOn)
      RemoveFromSendBus(index);
  }
  return Loom::kOk;
}

int cBusMixer::SetOutputBusMixer(cBusMixer& bus) {
  if (&bus == mpOutput)
    return Loom::kOk;
  // A route back into this bus would mix forever.
  const cBusMixer* walk = &bus;
  for (int depth = 0; walk && depth < kMaxRouteDepth; ++depth, walk = walk->mpOutput)
    if (walk == this)
      return Loom::kNotSupported;
  // The walk used up kMaxRouteDepth without reaching an end, so a loop elsewhere or a longer chain
  // cannot be told apart and both are refused.
  if (walk)
    return Loom::kNotSupported;
  const bool wasConnected = mConnected;
  // Must come before mpOutput changes, because the wave source and the send links are removed
  // through the old output.
  if (wasConnected)
    DisconnectFromOutputBus();
  if (mpOutput)
    mpOutput->mInputs.erase(this);
  // Changed together with mInputs, the set through which an output that is destroyed finds this
  // pointer and nulls it.
  mpOutput = &bus;
  bus.mInputs.insert(this);
  if (wasConnected) {
    bus.AddWaveSource(*this);
    mConnected = true;
  }
  return Loom::kOk;
}

int cBusMixer::SetEffectsReturnNumber(uint32_t number) {
  mEffectsReturnNumber = number;
  return Loom::kOk;
}

int cBusMixer::AddControllerWaveSource(uint32_t key, cIWaveSource& source) {
  std::unique_ptr<cWaveMixer>& mixer = mControllerMixers[key];
  if (!mixer)
    mixer.reset(new cWaveMixer(WaveFormat()));
  const int status = mixer->AddWaveSource(source);
  // Needed after each change of sources, since it decides whether DoMix may use the short list.
  ListControllers();
  return status;
}

int cBusMixer::RemoveControllerWaveSource(uint32_t key, cIWaveSource& source) {
  auto it = mControllerMixers.find(key);
  if (it == mControllerMixers.end())
    return Loom::kNotFound;
  const int status = it->second->RemoveWaveSource(source);
  ListControllers();
  return status;
}

// Rebuilds the flat list that serves while each controller mixer holds nothing but its own static
// source. A single mixer with another source or a plugin empties the list and sends DoMix through
// the whole map.
void cBusMixer::ListControllers() {
  mControllerList.clear();
  mOnlyOwnControllers = true;
  for (auto& entry : mControllerMixers) {
    cWaveMixer& mixer = *entry.second;
    auto own = mStaticControllerSources.find(entry.first);
    if (own == mStaticControllerSources.end() || !own->second || mixer.SourceCount() != 1 ||
        !mixer.HasWaveSource(*own->second) || mixer.EffectsChain().HasPlugins()) {
      mOnlyOwnControllers = false;
      mControllerList.clear();
      return;
    }
    tProcessingLevel level = kLevelNone;
    mixer.GetProcessingLevel(level);
    // The entry points into objects owned by the two controller maps, so the list has to be
    // rebuilt whenever one of them is replaced.
    mControllerList.push_back(tController{entry.first, &mixer, own->second.get(), level != kLevelNone});
  }
}

// Reads mVolume and mMute as DoMix has just set them, so it is valid only after the controllers
// were applied; pan is tested by the caller.
bool cBusMixer::MixesStraight() const {
  if (mAudioSources.size() != 1 || !AddsToBlock(*mAudioSources[0]) || mMute != 1.0f || mVolume != 1.0f ||
      mEffectsChain.HasPlugins())
    return false;
  // A bus with a send must take the long way, because MixToReturnBus reads mBuffer, which straight
  // mixing does not fill.
  for (uint32_t i = 0; i < kReturnCount; ++i)
    if (mReturnBuses[i] || !mReturnSenders[i].empty() || mSendLevels[i] != 0.0f)
      return false;
  return true;
}

int cBusMixer::AddStaticValueWaveSource(uint32_t key, float value) {
  std::unique_ptr<cWaveMixer>& mixer = mControllerMixers[key];
  if (!mixer)
    mixer.reset(new cWaveMixer(Loom::tWaveFormat(1, 44100, 32, 1)));
  std::unique_ptr<cStaticValueWaveSource>& slot = mStaticControllerSources[key];
  // The old source leaves the mixer before the reset below deletes it; otherwise the mixer would
  // keep a pointer to a dead object.
  if (slot)
    mixer->RemoveWaveSource(*slot);
  slot.reset(new cStaticValueWaveSource(value));
  mixer->AddWaveSource(*slot);
  std::unique_ptr<Loom::cAutoBuffer>& buffer = mControllerBuffers[key];
  if (!buffer)
    buffer.reset(new Loom::cAutoBuffer);
  ListControllers();
  return Loom::kOk;
}

} // namespace LoomMix
