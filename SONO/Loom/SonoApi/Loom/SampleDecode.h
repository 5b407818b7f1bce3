#pragma once
#include <cstdint>

#include "AutoBuffer.h"
#include "AutoPtr.h"
#include "Reader.h"

namespace LoomMix {
class cSound;
}

namespace Loom {

// One preloaded sample decoded away from the global lock. It is made and handed over under the
// lock; Decode touches only its own readers and buffer, so it runs without it.
class cSampleDecode {
public:
  // Takes the resource reader; bytes is what the sample holds in memory.
  cSampleDecode(LoomMix::cSound& sound, cIReader* resource, uint32_t bytes);
  ~cSampleDecode();
  cSampleDecode(const cSampleDecode&) = delete;
  cSampleDecode& operator=(const cSampleDecode&) = delete;

  // Without the lock. A short source leaves silence; without memory nothing is handed over, the
  // failure is reported and kept as the status.
  void Decode();
  int Status() const { return mStatus; }
  // Under the lock: gives the data to the sound, unless it was cancelled meanwhile.
  void HandOver();
  // Under the lock: the sound no longer wants the data (unlocked, streamed or gone).
  void Cancel() { mpSound = nullptr; }

private:
  LoomMix::cSound* mpSound;
  cAutoPtr<cIReader> mResource;
  uint32_t mBytes;
  cAutoBuffer mData;
  bool mDecoded = false;
  int mStatus = 0;
};

} // namespace Loom
