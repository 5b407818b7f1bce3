#pragma once

#include <cstddef>
#include <cstdint>

namespace tsr::impl {

// The package scramble: the byte at file position p is combined with p mod
// 256 and key byte p mod 4. It is its own inverse.
class DataPackageEncoder {
public:
  explicit DataPackageEncoder(uint32_t key);

  // Scrambles (or unscrambles) bytes that stand at the file position given.
  void Encode(uint32_t position, uint8_t* data, std::size_t size) const;
  // Encode of a copy; from and to are the same or do not overlap.
  void EncodeCopy(uint32_t position, const uint8_t* from, uint8_t* to, std::size_t size) const;

  static uint32_t GeneratePassword();
  static void PreparePassword(uint32_t key, uint8_t keyBytes[4]);
  static void Encode(const uint8_t keyBytes[4], uint32_t position, uint8_t* data, std::size_t size);

private:
  void BuildPad(const uint8_t keyBytes[4]);

  // Two periods of the pattern, so that any position finds 256 bytes of pad
  // in a row from its own offset.
  alignas(32) uint8_t m_pad[512];
};

} // namespace tsr::impl
