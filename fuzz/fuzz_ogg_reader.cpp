// Arbitrary bytes as an Ogg Vorbis stream, read through the Ogg reader on its
// own over a byte source in memory: opened with and without seeking, decoded,
// sought and restarted. The first byte picks the seek target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LoomStatus.h"
#include "OggReader.h"

namespace {

// Serves a block of bytes that it does not own, so the block must outlive it. The position stays
// at or below the size, which keeps the subtraction in Read from wrapping. Opening goes back to
// the start; reading and seeking fail with 2 while closed, but the length is given in either
// state.
class MemorySource : public Loom::cIReader, public Loom::cISeek {
public:
  MemorySource(const uint8_t* data, uint32_t size) : mData(data), mSize(size) {}
  int OpenReader() override {
    mOpen = true;
    mPosition = 0;
    return Loom::kOk;
  }
  int CloseReader() override {
    mOpen = false;
    return Loom::kOk;
  }
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    count = 0;
    if (!mOpen)
      return 2;
    // With 10 bytes and the position at 8, a request for 4 gives 2. At the end the count is 0 and
    // the result is still kOk.
    count = std::min(length, mSize - mPosition);
    if (count)
      std::memcpy(buffer, mData + mPosition, count);
    mPosition += count;
    return Loom::kOk;
  }
  int Seek(uint32_t position, uint32_t* newPosition) override {
    if (!mOpen)
      return 2;
    // A target past the end stops at the end, and the caller is told the position reached: 500 in
    // a source of 100 bytes gives 100.
    mPosition = std::min(position, mSize);
    if (newPosition)
      *newPosition = mPosition;
    return Loom::kOk;
  }
  int GetDataLength(uint32_t& length) override {
    length = mSize;
    return Loom::kOk;
  }

private:
  const uint8_t* mData;
  uint32_t mSize;
  uint32_t mPosition = 0;
  bool mOpen = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20))
    return 0;
  // The target runs from 0 to 255 * 97 = 24735, and the byte that picks it is not part of the
  // stream.
  const uint32_t target = data[0] * 97u;
  MemorySource source(data + 1, static_cast<uint32_t>(size - 1));
  for (bool seekable : {true, false}) {
    Loom::cOggReader ogg(source, seekable);
    if (!ogg.IsOpen())
      continue;
    uint32_t length = 0;
    uint32_t frames = 0;
    ogg.GetDataLength(length);
    ogg.GetNumSamples(frames);
    char buffer[4096];
    uint32_t got = 0;
    // Stops after 64 reads, at a failed read or at an empty one.
    for (int i = 0; i < 64 && ogg.Read(buffer, sizeof buffer, got) == Loom::kOk && got; ++i) {
      if (got > sizeof buffer)
        std::abort();
    }
    uint32_t reached = 0;
    ogg.Seek(target, &reached);
    ogg.Read(buffer, sizeof buffer, got);
    ogg.Seek(0, nullptr);
    ogg.Read(buffer, sizeof buffer, got);
    // Reads once more after closing and reopening, to cover a restart on the same reader object.
    ogg.CloseReader();
    ogg.OpenReader();
    ogg.Read(buffer, sizeof buffer, got);
  }
  return 0;
}
