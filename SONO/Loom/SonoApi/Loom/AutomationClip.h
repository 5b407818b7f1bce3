/*
 * Declares a clip that is a sound, a wave source and a mix listener at once, so it can be started
 * and stopped like a sound and pulled for values like a mixer source. Its value comes from the
 * points or from an argument list, while the play and stop times, the flag and the position say
 * where on the curve it stands.
 */
#pragma once
#include <cstdint>

#include "ISound.h"
#include "LoomStatus.h"
#include "MixNotify.h"
#include "PatchHolder.h"
#include "Sound.h"
#include "Variant.h"
#include "WaveSource.h"

namespace Loom {

// A controller curve: points (position -> value) read at a track position or block by block
// inside a sample player's mixer, or the value of an event parameter.
class cAutomationClip : public cPatchHolder,
                        public cISound,
                        public LoomMix::cIWaveSource,
                        public cIMixNotify,
                        public cIAutomationClip {
public:
  cAutomationClip() = default;
  cAutomationClip(const cAutomationClip&) = delete;
  cAutomationClip& operator=(const cAutomationClip&) = delete;

  virtual int SetAutomationPoints(tFloatMap points);
  virtual int GetAutomationPoints(const tFloatMap** out) const;
  int SetCurrentPosition(uint32_t position) override;
  int SetArgumentList(cPropertySet* arguments) override;
  int OnMixNotify(tNotificationType type, void* data, int64_t mixTime, uint32_t position) override;

  int CalculateProcessingLevel() override { return 0; }
  int GetProcessingLevel(LoomMix::tProcessingLevel& level) override;
  int Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool flag) override;
  int GetStaticValue(float& value, uint32_t frames) override;
  int GetSilence(uint32_t frames) override;

  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Kill() override;
  int Pause() override;
  int Cancel() override;
  int SetPendingPlayPosition(uint32_t position) override;
  // Reports false whatever the clip does; Running tells whether the position moves on with the
  // blocks.
  bool IsPlaying() const override { return false; }
  int GetPendingPlayPosition(uint32_t& position) const override;
  int SetControllerValue(const uint32_t& controller, const float& value, bool propagate) override;
  int Reset() override;
  int ResetControllerValues() override;
  int GetPeak(uint32_t channel, float& peak, bool reset) override;

  using cPatchHolder::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;

  float CalculateCurrentStaticValue() const;
  float CalculateCurrentParameterizedValue() const;
  uint32_t CurrentPosition() const { return mCurrentPosition; }
  bool Running() const { return mPlaying; }
  bool SquaredOutput() const { return mSquaredOutput; }
  const cPropertySet* ParameterPatch() const { return mpParameterPatch; }

private:
  void UpdatePosition(uint32_t frames);

  bool mSquaredOutput = false;
  // Not owned. While it is set, the points are ignored and the value comes from mpArgumentList.
  const cPropertySet* mpParameterPatch = nullptr;
  // Not owned; the list given to SetArgumentList must outlive its use here.
  const cPropertySet* mpArgumentList = nullptr;
  tFloatMap mPoints;
  // Mix time of a start still to come, or 0 for none; mStopTime works the same way.
  int64_t mPlayTime = 0;
  int64_t mStopTime = 0;
  // Kept after a start, so later starts begin there too; kNoPosition makes them begin at 0.
  uint32_t mPendingPlayPosition = kNoPosition;
  // True from construction, so the position moves with the blocks without a call to Play.
  bool mPlaying = true;
  uint32_t mCurrentPosition = 0;
};

} // namespace Loom
