#pragma once

#include <cstdint>

namespace tsr {

// The format of a stream of PCM samples.
struct AudioParameters {
  uint8_t channels = 0;
  int samplesPerSecond = 0;
  uint8_t bitsPerSample = 0;
  // in sample values
  unsigned bufferSize = 0;
};

} // namespace tsr
