/*
 * Builds a bitmap's bytes in memory: a 54-byte header written field by field in little-endian
 * order, then the pixel rows.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mwtest {

// A white 24-bit BMP.
inline std::string WhiteBmp(int width, int height) {
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
  const int row = (width * 3 + 3) / 4 * 4;
  std::string out;
  const auto le = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out += "BM";
  le(static_cast<uint32_t>(54 + row * height), 4);
  le(0, 4);
  le(54, 4);
  le(40, 4);
  le(static_cast<uint32_t>(width), 4);
  le(static_cast<uint32_t>(height), 4);
  le(1, 2);
  le(24, 2);
  for (int i = 0; i < 6; ++i)
    le(0, 4);
  out += std::string(static_cast<std::size_t>(row) * height, '\xff');
  return out;
}

} // namespace mwtest
