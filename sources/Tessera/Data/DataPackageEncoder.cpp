#include <Tessera/Data/DataPackageEncoder.h>

#include <cstring>
#include <ctime>

namespace tsr::impl {

namespace {

// 32 bytes, one vector register where the processor has them.
typedef uint8_t PadBlock __attribute__((vector_size(32)));

// XORs whole runs of 256 bytes with the same 256-byte pad.
__attribute__((target_clones("avx2", "default"))) void XorRuns(uint8_t* data, std::size_t runs,
                                                               const PadBlock* pad) {
  for (std::size_t r = 0; r < runs; ++r) {
    uint8_t* run = data + 256 * r;
    for (int w = 0; w < 8; ++w) {
      PadBlock block;
      std::memcpy(&block, run + 32 * w, sizeof(block));
      block ^= pad[w];
      std::memcpy(run + 32 * w, &block, sizeof(block));
    }
  }
}

} // namespace

uint32_t DataPackageEncoder::GeneratePassword() {
  return static_cast<uint32_t>(std::time(nullptr));
}

void DataPackageEncoder::PreparePassword(uint32_t key, uint8_t keyBytes[4]) {
  for (int i = 0; i < 4; ++i)
    keyBytes[i] = static_cast<uint8_t>(key >> (8 * i));
}

void DataPackageEncoder::Encode(const uint8_t keyBytes[4], uint32_t position, uint8_t* data,
                                std::size_t size) {
  // Position mod 256 decides both terms, so the pad of the 256 bytes from
  // the first position repeats over the whole range.
  PadBlock pad[8];
  uint8_t* padBytes = reinterpret_cast<uint8_t*>(pad);
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t p = position + i;
    padBytes[i] = static_cast<uint8_t>((p & 0xFF) ^ keyBytes[p & 3]);
  }
  const std::size_t runs = size / 256;
  XorRuns(data, runs, pad);
  for (std::size_t i = runs * 256; i < size; ++i)
    data[i] ^= padBytes[i - runs * 256];
}

} // namespace tsr::impl
