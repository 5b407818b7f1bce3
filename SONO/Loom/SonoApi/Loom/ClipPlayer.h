#pragma once
#include <cstdint>

#include "Sound.h"

namespace Loom {

// An arrangement clip: plays a region of an arrangement, optionally looped, optionally synchronised.
class cClipPlayer : public cSound {
public:
  cClipPlayer();

  int Play(int64_t mixTime) override;
  int Stop(int64_t mixTime) override;
  int Fade(float milliseconds, bool killAtEnd, bool fadeOut, int64_t startTime) override;
  bool IsPlaying() const override;
  void ForgetSound(const cIPatchHolder* gone) override;
  int GetCurrentPosition(uint32_t& position) const override;
  int Reset() override;
  using cSound::HandleParameterChange;
  int HandleParameterChange(uint32_t key, const tVariant& value, bool propagate) override;
  int OnStartSetPatch(const cPropertySet& patch) override;
  int OnEndSetPatch() override;

  cSound* Arrangement() const { return mpArrangement; }

private:
  // The clip's value of key, else the default.
  tVariant ClipValue(uint32_t key) const;

  cSound* mpArrangement = nullptr;
  const cPropertySet* mpArrangementPatch = nullptr;
};

} // namespace Loom
