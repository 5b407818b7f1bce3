// Arbitrary bytes through the zlib input stream: the first four bytes claim the
// uncompressed size, the rest is the compressed data. What one input reads is
// bounded, so that inputs claiming megabytes do not each fill that much.
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const uint32_t c_MaxExactRead = 1u << 16;
const int c_MaxPlainReads = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 24))
    return 0;
  const uint32_t claimed =
      uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  try {
    tsr::RefCounterPtr<tsr::InputStream> source =
        new tsr::MemoryInputStream(data + 4, static_cast<uint32_t>(size - 4), L"fuzz");
    tsr::RefCounterPtr<tsr::InputStream> zip;
    tsr::ZlibStreamFactory::CreateInputStream(source, claimed, zip);
    // An exact read of the claimed size (which the data may not hold), then
    // plain reads until the end.
    std::string text;
    try {
      zip->ReadString(std::min(claimed, c_MaxExactRead), text);
    } catch (const tsr::Exception&) {
    }
    uint8_t buffer[4096];
    uint32_t count = 0;
    for (int i = 0; i < c_MaxPlainReads; ++i) {
      zip->Read(buffer, sizeof buffer, count);
      if (count < sizeof buffer)
        break;
    }
  } catch (const tsr::Exception&) {
  }
  return 0;
}
