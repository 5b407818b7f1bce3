/*
 * Evaluates a controller curve, or one event argument, once per mix block and keeps the clip's own
 * play position. GetStaticValue does the work: it takes the argument if a parameter patch is set
 * and the points otherwise, squares the result for level controllers, then moves the position on
 * by the block. Play and Stop act at once or note a mix time, and UpdatePosition applies a noted
 * time in the block that reaches it. HandleParameterChange chooses the source and the squaring
 * ahead of mixing.
 */
#include "AutomationClip.h"

#include "Hash.h"
#include "LoomSoundSystem.h"
#include "LoomStatus.h"
#include "PatchUtil.h"
#include "PropertySetUtil.h"

namespace Loom {

namespace {
int64_t Now() {
  return cLoomSoundSystem::GlobalMixTime();
}

// Volume and send levels are squared on output, so a curve value of 0.5 becomes a gain of 0.25;
// other controllers keep their value.
bool IsSquaredController(uint32_t controller) {
  static const uint32_t kSquared[] = {Hash("Volume"),     Hash("SendLevel0"), Hash("SendLevel1"),
                                      Hash("SendLevel2"), Hash("SendLevel3"), Hash("SendLevel4"),
                                      Hash("SendLevel5"), Hash("SendLevel6"), Hash("SendLevel7"),
                                      Hash("SendLevel8"), Hash("SendLevel9")};
  for (uint32_t key : kSquared)
    if (key == controller)
      return true;
  return false;
}
} // namespace

int cAutomationClip::SetAutomationPoints(tFloatMap points) {
  mPoints = std::move(points);
  return kOk;
}

int cAutomationClip::GetAutomationPoints(const tFloatMap** out) const {
  *out = &mPoints;
  return kOk;
}

int cAutomationClip::SetCurrentPosition(uint32_t position) {
  mCurrentPosition = position;
  return kOk;
}

int cAutomationClip::SetArgumentList(cPropertySet* arguments) {
  mpArgumentList = arguments;
  return kOk;
}

int cAutomationClip::OnMixNotify(tNotificationType, void*, int64_t, uint32_t) {
  return kOk;
}

int cAutomationClip::GetProcessingLevel(LoomMix::tProcessingLevel& level) {
  // A static source yields one value per block through GetStaticValue, so Mix has nothing to
  // render.
  level = LoomMix::kLevelStatic;
  return kOk;
}

int cAutomationClip::Mix(void*, uint32_t, uint32_t& written, float, bool) {
  written = 0;
  return kNotSupported;
}

// GetStaticValue calls this after reading, so a block gets the value at its first frame. Zero in
// mStopTime or mPlayTime means nothing is scheduled. The stop is handled before the start, so if
// both fall due in one block the clip ends up playing.
void cAutomationClip::UpdatePosition(uint32_t frames) {
  const int64_t now = Now();
  bool positionSet = false;
  if (mStopTime != 0 && mStopTime <= now + frames + 1) {
    // With now = 1000 and 100 frames, a stop at 1101 is due and moves the position by 100; a stop
    // already past moves nothing.
    const int64_t advance = mStopTime - now - 1;
    if (advance > 0)
      mCurrentPosition += static_cast<uint32_t>(advance);
    mStopTime = 0;
    mPlaying = false;
    positionSet = true;
  }
  if (mPlayTime != 0 && mPlayTime < now + frames) {
    // An unset pending position starts the clip at its beginning.
    const uint32_t from = mPendingPlayPosition == kNoPosition ? 0u : mPendingPlayPosition;
    mCurrentPosition = from + frames;
    mPlayTime = 0;
    mPlaying = true;
    positionSet = true;
  }
  // A block that handled a start or stop has its position already; adding the frames again would
  // count them twice.
  if (mPlaying && !positionSet)
    mCurrentPosition += frames;
}

float cAutomationClip::CalculateCurrentStaticValue() const {
  // A curve without points reads as 1, which leaves a gain unchanged.
  if (mPoints.empty())
    return 1.0f;
  auto after = mPoints.lower_bound(mCurrentPosition); // first point at or after the position
  if (after == mPoints.begin())
    return after->second; // no point before: the first point's value
  // Stepping back is valid because begin was ruled out above. Past the last point this is the last
  // point, whose value then holds.
  auto before = std::prev(after);
  if (after == mPoints.end() || before->second == after->second)
    return before->second;
  // Linear between the neighbours: points 100 -> 0 and 300 -> 1 give t = 0.25 and the value 0.25
  // at position 150. The first neighbour lies below the position and the second at or above it, so
  // span is never zero.
  const double span = static_cast<double>(after->first) - before->first;
  const double t = (static_cast<double>(mCurrentPosition) - before->first) / span;
  return static_cast<float>(before->second + t * (static_cast<double>(after->second) - before->second));
}

// The patch holds an index, 0 if absent, under which the value is looked up in the argument list.
// A missing list or entry gives 0, not the 1 of an empty curve.
float cAutomationClip::CalculateCurrentParameterizedValue() const {
  static const uint32_t kIndex = Hash("Index");
  if (!mpParameterPatch || !mpArgumentList)
    return 0.0f;
  const uint32_t index = mpParameterPatch->ValueOrDefault<uint32_t>(kIndex, 0u);
  auto it = mpArgumentList->find(index);
  return it == mpArgumentList->end() ? 0.0f : it->second.AsFloat();
}

int cAutomationClip::GetStaticValue(float& value, uint32_t frames) {
  value = mpParameterPatch ? CalculateCurrentParameterizedValue() : CalculateCurrentStaticValue();
  if (mSquaredOutput)
    value *= value;
  UpdatePosition(frames);
  return kOk;
}

int cAutomationClip::GetSilence(uint32_t frames) {
  UpdatePosition(frames);
  return kOk;
}

int cAutomationClip::Play(int64_t mixTime) {
  // Both -1 and 0 mean now. A later time is only noted, and one already past is picked up by
  // UpdatePosition in the next block.
  mPlayTime = mixTime == -1 ? 0 : mixTime;
  if (mPlayTime == 0 || mPlayTime == Now()) {
    // A start now begins the curve again, as a start later does when it is reached;
    // otherwise a replayed sound would keep the value its curve ended on.
    mPlayTime = 0;
    mCurrentPosition = mPendingPlayPosition == kNoPosition ? 0u : mPendingPlayPosition;
    mPlaying = true;
  }
  return kOk;
}

int cAutomationClip::Stop(int64_t mixTime) {
  // Only a time still ahead is noted; -1, 0 and past times stop the clip at once.
  if (mixTime != -1 && mixTime != 0 && mixTime > Now()) {
    mStopTime = mixTime;
    return kOk;
  }
  return Kill();
}

int cAutomationClip::Kill() {
  mStopTime = 0;
  mPlaying = false;
  return kOk;
}

int cAutomationClip::Cancel() {
  // Drops a start that is still ahead; a clip already running goes on.
  if (mPlayTime != 0 && mPlayTime > Now())
    mPlayTime = 0;
  return kOk;
}

int cAutomationClip::Pause() {
  return Stop(0);
}

int cAutomationClip::SetPendingPlayPosition(uint32_t position) {
  mPendingPlayPosition = position;
  return kOk;
}

int cAutomationClip::GetPendingPlayPosition(uint32_t& position) const {
  position = mPendingPlayPosition;
  return kNotSupported;
}

int cAutomationClip::SetControllerValue(const uint32_t&, const float&, bool) {
  return kNotSupported;
}

int cAutomationClip::Reset() {
  return kNotSupported;
}

int cAutomationClip::ResetControllerValues() {
  return kNotSupported;
}

int cAutomationClip::GetPeak(uint32_t, float& peak, bool) {
  peak = 0.0f;
  return kNotSupported;
}

int cAutomationClip::HandleParameterChange(uint32_t key, const tVariant& value, bool) {
  static const uint32_t kPoints = Hash("AutomationPoints");
  static const uint32_t kController = Hash("AutomationController");
  static const uint32_t kParameterList = Hash("ParameterList");
  if (key == kPoints) {
    // Only shared or pointer values are read as a point map, which is copied into the clip. Any
    // other kind empties the curve.
    const tFloatMap* points = value.Kind() == kVariantShared || value.Kind() == kVariantPointer
                                  ? static_cast<const tFloatMap*>(value.AsPointer())
                                  : nullptr;
    mPoints = points ? *points : tFloatMap();
  } else if (key == kController) {
    // Decided when the controller is set, so the mix path tests a flag instead of comparing hashes
    // in each block.
    mSquaredOutput = IsSquaredController(value.AsUnsigned());
  } else if (key == kParameterList) {
    const cStringSet* names = value.Kind() == kVariantShared || value.Kind() == kVariantPointer
                                  ? static_cast<const cStringSet*>(value.AsPointer())
                                  : nullptr;
    // The first name of the list; without one the clip follows its points.
    mpParameterPatch = names && !names->empty() ? PatchUtil::Patch(tVariant(Hash(*names->begin()))) : nullptr;
  }
  return kOk;
}

} // namespace Loom
