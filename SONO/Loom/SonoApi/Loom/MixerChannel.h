#pragma once
#include <cstdint>

#include "Sound.h"

namespace Loom {

// A channel strip: the patch's own levels combined with the values arriving from above.
class cMixerChannel : public cSound {
public:
  int Play(int64_t mixTime) override;
  int AccumulateControllerChange(uint32_t controller) override;
};

} // namespace Loom
