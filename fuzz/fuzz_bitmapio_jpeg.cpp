// Reads arbitrary bytes as a JPEG picture through CBitmapIO.
#include "BitmapIOFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzBitmapIO(data, size);
}
