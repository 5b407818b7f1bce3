#pragma once
#include <cstdint>

#include "BusMixer.h"
#include "BusSource.h"
#include "Sound.h"

namespace Loom {

// A mix bus: owns a bus mixer, routes it to an output bus, applies volume, pan and mute.
class cBus : public cSound, public cIBusSource {
public:
  static constexpr uint32_t kNotEffectsReturn = 0xFFFFFFFFu;

  cBus();
  ~cBus() override;

  int Play(int64_t mixTime) override;
  int Pause() override;
  int Stop(int64_t mixTime) override;
  int Kill() override;
  bool IsPlaying() const override { return true; }
  int GetPeak(uint32_t channel, float& peak, bool reset) override;
  int Reset() override;
  int ResetControllerValues() override;
  int HandleControllerChange(uint32_t controller) override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;
  int HandleOutputBusChange() override;
  int DoHandleInsertEffectsListChange(const cPropertySet& effects) override;

  LoomMix::cBusMixer* WaveSource() override { return &mMixer; }
  // Routing to the bus named busName; left unchanged when that is not a bus.
  int SetOutputBus(uint32_t busName);
  int SetOutputBus(cBus& bus);
  int SetInsertEffectsList(const cPropertySet& effects);

  uint32_t EffectsReturnNumber() const { return mEffectsReturnNumber; }

private:
  void HandleSoundList(const tVariant& value);

  LoomMix::cBusMixer mMixer;
  uint32_t mEffectsReturnNumber = kNotEffectsReturn;
};

} // namespace Loom
