#include <Tessera/Data/DataPackageEncoder.h>

#include <cstring>
#include <ctime>

namespace tsr::impl {

namespace {

// 32 bytes, one vector register where the processor has them.
typedef uint8_t PadBlock __attribute__((vector_size(32)));

// XORs whole runs of 256 bytes with the same 256 bytes of pad on the way
// from one place to the other (which may be the same).
__attribute__((target_clones("avx2", "default"))) void XorCopyRuns(const uint8_t* from, uint8_t* to,
                                                                   std::size_t runs, const uint8_t* pad) {
  PadBlock blocks[8];
  std::memcpy(blocks, pad, sizeof(blocks));
  for (std::size_t r = 0; r < runs; ++r) {
    for (int w = 0; w < 8; ++w) {
      PadBlock block;
      std::memcpy(&block, from + 256 * r + 32 * w, sizeof(block));
      block ^= blocks[w];
      std::memcpy(to + 256 * r + 32 * w, &block, sizeof(block));
    }
  }
}

} // namespace

DataPackageEncoder::DataPackageEncoder(uint32_t key) {
  uint8_t keyBytes[4];
  PreparePassword(key, keyBytes);
  BuildPad(keyBytes);
}

void DataPackageEncoder::BuildPad(const uint8_t keyBytes[4]) {
  for (uint32_t p = 0; p < 512; ++p)
    m_pad[p] = static_cast<uint8_t>((p & 0xFF) ^ keyBytes[p & 3]);
}

void DataPackageEncoder::Encode(uint32_t position, uint8_t* data, std::size_t size) const {
  EncodeCopy(position, data, data, size);
}

void DataPackageEncoder::EncodeCopy(uint32_t position, const uint8_t* from, uint8_t* to,
                                    std::size_t size) const {
  // Position mod 256 decides both terms, so the pad repeats every 256 bytes.
  const uint8_t* pad = m_pad + (position & 0xFF);
  const std::size_t runs = size / 256;
  XorCopyRuns(from, to, runs, pad);
  for (std::size_t i = runs * 256; i < size; ++i)
    to[i] = from[i] ^ pad[i - runs * 256];
}

uint32_t DataPackageEncoder::GeneratePassword() {
  return static_cast<uint32_t>(std::time(nullptr));
}

void DataPackageEncoder::PreparePassword(uint32_t key, uint8_t keyBytes[4]) {
  for (int i = 0; i < 4; ++i)
    keyBytes[i] = static_cast<uint8_t>(key >> (8 * i));
}

void DataPackageEncoder::Encode(const uint8_t keyBytes[4], uint32_t position, uint8_t* data,
                                std::size_t size) {
  DataPackageEncoder encoder(0);
  encoder.BuildPad(keyBytes);
  encoder.Encode(position, data, size);
}

} // namespace tsr::impl
