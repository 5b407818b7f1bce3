/*
 * Abstract base through which callers drive a playable sound without knowing its class. It holds
 * no state, and apart from the destructor each method is pure virtual, so a concrete sound has to
 * implement the whole set.
 */
#pragma once
#include <cstdint>

namespace Loom {

// Everything playable. Times are mix times (-1 = now); positions are frames.
class cISound {
public:
  virtual ~cISound() = default;
  virtual int SetPendingPlayPosition(uint32_t position) = 0;
  virtual int GetPendingPlayPosition(uint32_t& position) const = 0;
  virtual int Play(int64_t mixTime) = 0;
  virtual int Pause() = 0;
  virtual int Stop(int64_t mixTime) = 0;
  virtual int Cancel() = 0;
  virtual int Kill() = 0;
  virtual bool IsPlaying() const = 0;
  virtual int GetPeak(uint32_t channel, float& peak, bool reset) = 0;
  virtual int SetControllerValue(const uint32_t& controller, const float& value, bool propagate) = 0;
  virtual int Reset() = 0;
  virtual int ResetControllerValues() = 0;
};

} // namespace Loom
