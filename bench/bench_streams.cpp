// Zlib round trip of 1 MiB through the streams against plain compress and
// uncompress into buffers made once. Both sides are paired.
#include "Paired.h"

#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = 1u << 20;

using paired::Clock;
using paired::Seconds;

// Built on the first call and shared afterwards. The fixed seed gives the same text in every run,
// so timings stay comparable.
const std::string& Sample() {
  static const std::string text = [] {
    std::string out;
    uint32_t seed = 7;
    while (out.size() < kSize) {
      seed = seed * 1664525u + 1013904223u;
      // About one step in four adds a single pseudo-random byte, the others a 13-byte phrase, so
      // the text compresses well but not trivially. The last phrase can overshoot by up to 12
      // bytes, which the resize cuts off.
      out += (seed >> 24) % 4 == 0 ? std::string(1, static_cast<char>(seed >> 8)) : "scene object ";
    }
    out.resize(kSize);
    return out;
  }();
  return text;
}

double StreamRoundTrip(const std::string& data, std::string& out) {
  const auto start = Clock::now();
  tsr::RefCounterPtr<tsr::MemoryOutputStream> target = new tsr::MemoryOutputStream(L"bench");
  {
    // The inner scope drops this reference before the target's bytes are read, so anything the
    // stream still writes on release is included.
    tsr::RefCounterPtr<tsr::OutputStream> zip;
    tsr::ZlibStreamFactory::CreateOutputStream(target, zip);
    zip->Write(data.data(), static_cast<uint32_t>(data.size()));
  }
  const std::vector<uint8_t>& compressed = target->GetData();
  tsr::RefCounterPtr<tsr::InputStream> source =
      new tsr::MemoryInputStream(compressed.data(), static_cast<uint32_t>(compressed.size()), L"bench");
  tsr::RefCounterPtr<tsr::InputStream> zip;
  tsr::ZlibStreamFactory::CreateInputStream(source, static_cast<uint32_t>(data.size()), zip);
  zip->ReadAll(out);
  benchmark::DoNotOptimize(out.data());
  return out == data ? Seconds(start) : -1;
}

// Both buffers must arrive at full size, since zlib writes into them and never grows them. Returns
// -1 when either call fails.
double PlainRoundTrip(const std::string& data, std::vector<Bytef>& compressed, std::string& out) {
  const auto start = Clock::now();
  // Goes in as the buffer's capacity and comes back as the compressed length, which uncompress
  // needs below.
  uLongf size = compressed.size();
  if (compress(compressed.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK)
    return -1;
  uLongf length = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &length, compressed.data(), size) != Z_OK)
    return -1;
  benchmark::DoNotOptimize(out.data());
  return Seconds(start);
}

void BM_StreamVsPlainRoundTrip(benchmark::State& state) {
  const std::string& data = Sample();
  // compressBound gives the worst-case size, so compress cannot run out of room even on text that
  // does not shrink.
  std::vector<Bytef> compressed(compressBound(data.size()));
  std::string plainOut(data.size(), '\0');
  std::string streamOut;
  if (paired::Run(
          state, [&] { return StreamRoundTrip(data, streamOut); },
          [&] { return PlainRoundTrip(data, compressed, plainOut); }, "streams", "plain", "ms", 1e3))
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_StreamVsPlainRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
