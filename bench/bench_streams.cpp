// Zlib round trip of 1 MiB through the streams against plain compress/uncompress.
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>
#include <Tessera/Nucleus/ZlibStreamFactory.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = 1u << 20;

const std::string& Sample() {
  static const std::string text = [] {
    std::string out;
    uint32_t seed = 7;
    while (out.size() < kSize) {
      seed = seed * 1664525u + 1013904223u;
      out += (seed >> 24) % 4 == 0 ? std::string(1, static_cast<char>(seed >> 8)) : "scene object ";
    }
    out.resize(kSize);
    return out;
  }();
  return text;
}

void BM_StreamRoundTrip(benchmark::State& state) {
  const std::string& data = Sample();
  for (auto _ : state) {
    tsr::RefCounterPtr<tsr::MemoryOutputStream> target = new tsr::MemoryOutputStream(L"bench");
    {
      tsr::RefCounterPtr<tsr::OutputStream> zip;
      tsr::ZlibStreamFactory::CreateOutputStream(target, zip);
      zip->Write(data.data(), static_cast<uint32_t>(data.size()));
    }
    const std::vector<uint8_t>& compressed = target->GetData();
    tsr::RefCounterPtr<tsr::InputStream> source =
        new tsr::MemoryInputStream(compressed.data(), static_cast<uint32_t>(compressed.size()), L"bench");
    tsr::RefCounterPtr<tsr::InputStream> zip;
    tsr::ZlibStreamFactory::CreateInputStream(source, static_cast<uint32_t>(data.size()), zip);
    std::string out;
    zip->ReadAll(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_StreamRoundTrip)->Unit(benchmark::kMillisecond);

void BM_PlainRoundTrip(benchmark::State& state) {
  const std::string& data = Sample();
  for (auto _ : state) {
    uLongf size = compressBound(data.size());
    std::vector<Bytef> compressed(size);
    compress(compressed.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
    std::string out(data.size(), '\0');
    uLongf length = out.size();
    uncompress(reinterpret_cast<Bytef*>(&out[0]), &length, compressed.data(), size);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_PlainRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
