#pragma once
#include <cstdint>

#include "LoomStatus.h"
#include "Mixer.h"

namespace Loom {

// A timeline of tracks: hands its bounds and loop to the tracks, fades its volume, owns the event's numbers.
class cArrangement : public cMixer {
public:
  cArrangement();
  ~cArrangement() override;

  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Kill() override;
  int Fade(float milliseconds, bool killAtEnd, bool fadeOut, int64_t startTime) override;
  int Update() override;
  int GetArgumentList(cPropertySet** out) override;
  int AccumulateControllerChange(uint32_t controller) override;
  using cMixer::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;
  int OnEndSetPatch() override;

  int SetTimeLineStartPosition(uint32_t position);
  int SetTimeLineEndPosition(uint32_t position);
  int SetTimeLineLoopStartPosition(uint32_t position);
  int SetTimeLineLoopEndPosition(uint32_t position);
  int SetTimeLineLoopEnabled(bool enabled);
  int UpdateChildPositions();
  // The arrangement patch's value of key, replaced by the current clip's when it has the key; 0 for none.
  uint32_t ClipOrPatchValue(uint32_t key) const;

  double Level() const { return mLevel; }
  double Rate() const { return mRate; }
  int64_t FadeStartTime() const { return mFadeStart; }
  const cPropertySet* CurrentClip() const { return mpCurrentClip; }
  uint32_t TimeLineStart() const { return mTimeLineStart; }
  uint32_t TimeLineEnd() const { return mTimeLineEnd; }
  uint32_t LoopStart() const { return mLoopStart; }
  uint32_t LoopEnd() const { return mLoopEnd; }
  bool LoopEnabled() const { return mLoopEnabled; }

private:
  // Re-applies the external volume so that the fade level takes effect.
  void ApplyVolume();

  uint32_t mTimeLineStart = 0;
  uint32_t mTimeLineEnd = kNoPosition;
  uint32_t mLoopStart = 0;
  uint32_t mLoopEnd = kNoPosition;
  bool mLoopEnabled = false;
  const cPropertySet* mpCurrentClip = nullptr;
  int64_t mFadeStart = 0;
  double mStartLevel = 1.0;
  double mLevel = 1.0;
  double mLevelSquared = 1.0;
  double mRate = 0.0;
  double mFadeFrames = 1.0;
  bool mFadeOut = false;
  bool mKillAtEnd = false;
  cPropertySet mArguments;
};

} // namespace Loom
