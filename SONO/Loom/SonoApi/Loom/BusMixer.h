#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "AutoBuffer.h"
#include "ISound.h"
#include "WaveMixer.h"

namespace LoomMix {

// Hashes of "SendLevel0" to "SendLevel9".
extern const uint32_t sendPropertyId[10];

// A wave mixer that is also a playable sound: it applies its controllers, feeds effect returns,
// adds its block to its output bus and starts and stops on the global mix clock.
class cBusMixer : public cWaveMixer, public Loom::cISound {
public:
  static constexpr uint32_t kReturnCount = 4;
  static constexpr uint32_t kNoReturnNumber = 0xABADCAFEu;

  cBusMixer(const Loom::tWaveFormat& format, bool master);
  ~cBusMixer() override;

  int CalculateProcessingLevel() override;
  int Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool flag) override;

  int SetPendingPlayPosition(uint32_t position) override;
  int GetPendingPlayPosition(uint32_t& position) const override;
  int Play(int64_t mixTime) override;
  int Cancel() override;
  int Stop(int64_t mixTime) override;
  int Pause() override;
  int Kill() override;
  bool IsPlaying() const override;
  virtual int HandleStartTime();
  virtual int HandleStopTime();
  int SetControllerValue(const uint32_t& key, const float& value, bool propagate) override;
  int Reset() override;
  int ResetControllerValues() override;
  virtual int DoMix(void* buffer, uint32_t length, uint32_t& written);
  virtual int MixToReturnBus(uint32_t index, void* buffer, uint32_t length);
  int GetPeak(uint32_t channel, float& value, bool reset) override;
  virtual int ConnectToOutputBus();
  virtual int DisconnectFromOutputBus();
  virtual bool IsConnectedToOutputBus() const { return mConnected; }
  virtual int SetReturnBus(uint32_t index, cBusMixer& bus);
  virtual int RemoveReturnBus(uint32_t index);
  virtual int GetReturnBus(uint32_t index, cBusMixer** out) const;
  virtual int AddToReturnBus(uint32_t index, cBusMixer& sender);
  virtual int RemoveFromReturnBus(uint32_t index, cBusMixer& sender);
  virtual int ClearReturnBusses();
  virtual int AddToSendBus(uint32_t index);
  virtual int RemoveFromSendBus(uint32_t index);
  virtual int RemoveFromAllSendBusses();
  virtual int SetMute(bool mute);
  virtual int SetAttenuation(float volume);
  virtual int SetPan(float pan);
  virtual int SetSendAttenuation(uint32_t index, float level);
  virtual int SetOutputBusMixer(cBusMixer& bus);
  virtual cBusMixer* OutputBusMixer() const { return mpOutput; }
  virtual int SetEffectsReturnNumber(uint32_t number);
  virtual int SetSendLevel(uint32_t index, float level);
  virtual int GetSendBus(uint32_t index, cBusMixer** out) const;

  // Controller sources: automation clips (not owned) and the bus's own static values (owned).
  int AddControllerWaveSource(uint32_t key, cIWaveSource& source);
  int RemoveControllerWaveSource(uint32_t key, cIWaveSource& source);
  int AddStaticValueWaveSource(uint32_t key, float value);

  // Values of the last mixed block.
  float BlockVolume() const { return mVolume; }
  float BlockPan() const { return mPan; }
  float BlockMute() const { return mMute; }
  int GetControllerValue(uint32_t key, float& value) const;
  uint32_t EffectsReturnNumber() const { return mEffectsReturnNumber; }
  // The current value of a controller's own static source; 2 when the bus has none.
  int GetStaticControllerValue(uint32_t key, float& value) const;
  int64_t StartTime() const { return mStartTime; }
  int64_t StopTime() const { return mStopTime; }
  uint32_t LastLength() const { return mLastLength; }

protected:
  int Init();
  // The block's frames from 'from' on (bytes), clamped to the block.
  int DoMixPart(void* buffer, uint32_t length, uint64_t fromBytes, uint32_t& written);

  bool mIsSamplePlayer = false;

  // Whether the source only adds its samples, at gain 1, to the block it mixes into, so that a bus
  // that leaves its block as it is may let it mix straight into the output's block.
  virtual bool AddsToBlock(const cIWaveSource&) const { return false; }

private:
  // A controller with the bus's own static source; active when that source's value is no longer
  // its initial one.
  struct tController {
    uint32_t key;
    cWaveMixer* mixer;
    cStaticValueWaveSource* own;
    bool active;
  };

  void DetachInput(cBusMixer& input);
  void FinishStop();
  void ListControllers();
  void ApplyController(uint32_t key, cWaveMixer& mixer, uint32_t frames, uint32_t length, bool& panInUse);
  bool MixesStraight() const;

  cBusMixer* mpOutput = nullptr;
  bool mPlaying = true;
  int64_t mStartTime = 0;
  int64_t mStopTime = 0;
  bool mInitialised = false;
  bool mConnected = false;
  Loom::cAutoBuffer mBuffer;
  uint32_t mLastLength = 0;
  uint32_t mEffectsReturnNumber = kNoReturnNumber;
  float mVolume = 1.0f;
  float mPan = 0.0f;
  float mMute = 1.0f;
  float mPeaks[8] = {};
  float mSendLevels[kReturnCount] = {};
  cBusMixer* mReturnBuses[kReturnCount] = {};
  std::set<cBusMixer*> mReturnSenders[kReturnCount];
  // Copies taken for one block (a callee may change the originals), kept between blocks.
  std::vector<Loom::cIMixNotify*> mNotifying;
  std::vector<cBusMixer*> mSending;
  std::map<uint32_t, std::unique_ptr<cWaveMixer>> mControllerMixers;
  std::map<uint32_t, std::unique_ptr<cStaticValueWaveSource>> mStaticControllerSources;
  std::map<uint32_t, std::unique_ptr<Loom::cAutoBuffer>> mControllerBuffers;
  std::map<uint32_t, float> mControllerValues;
  // The controllers in key order while each has only the bus's own static source; then an
  // inactive one has no level and is passed over without being asked.
  std::vector<tController> mControllerList;
  bool mOnlyOwnControllers = false;
  std::set<cBusMixer*> mInputs;   // buses whose output is this one
  std::set<cBusMixer*> mReturnOf; // buses that have this one as a return bus
};

} // namespace LoomMix
