#pragma once
// Movies of the stand-in Flash plug-in's format.
#include <cstddef>
#include <string>

namespace mwtest {

// The header ("MWFM", then width, height and frame count as 32-bit little
// endian), then filler up to the size.
inline std::string FlashStandInMovie(int width, int height, int frames, std::size_t size) {
  std::string bytes = "MWFM";
  for (int value : {width, height, frames})
    for (int shift = 0; shift < 32; shift += 8)
      bytes += static_cast<char>((value >> shift) & 0xff);
  bytes.resize(size, 'm');
  return bytes;
}

} // namespace mwtest
