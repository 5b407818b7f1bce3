#pragma once

#include <cstddef>
#include <cstdint>

namespace tsr::impl {

// The package scramble: the byte at file position p is combined with p mod
// 256 and key byte p mod 4. It is its own inverse.
class DataPackageEncoder {
public:
  static uint32_t GeneratePassword();
  static void PreparePassword(uint32_t key, uint8_t keyBytes[4]);
  static void Encode(const uint8_t keyBytes[4], uint32_t position, uint8_t* data, std::size_t size);
};

} // namespace tsr::impl
