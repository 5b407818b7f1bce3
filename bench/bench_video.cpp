// Converting a decoded 640 x 360 picture to RGBA against a plain loop with the same integer formulas.
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Video/OggDemuxer.h>

#include <VideoWriter.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// A generated clip is demuxed in memory until a picture is ready, and each iteration then times
// the decoder's conversion and the hand-written one over that picture, one after the other. The
// two times are summed apart, so a ratio above 1 means the decoder was slower. Outputs that differ
// in any byte end the run in an error.
inline uint8_t Clamp(int v) {
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Each 2 x 2 block of pixels shares one U and one V. With neutral chroma (128, 128) all three
// offsets come to -19, so luma 16 gives 18 - 19 = -1, clamped to 0, and luma 235 gives 273 - 19 =
// 254.
void PlainConvert(const yuv_buffer& yuv, int width, int height, uint8_t* out) {
  for (int i = 0; i < height; ++i) {
    const uint8_t* y = yuv.y + i * yuv.y_stride;
    const uint8_t* u = yuv.u + (i / 2) * yuv.uv_stride;
    const uint8_t* v = yuv.v + (i / 2) * yuv.uv_stride;
    for (int x = 0; x < width; ++x) {
      const int c = (y[x] * 298) >> 8;
      const int U = u[x / 2], V = v[x / 2];
      *out++ = Clamp(c + ((V * 409 - 57000) >> 8));
      *out++ = Clamp(c + ((34784 - U * 100 - V * 208) >> 8));
      *out++ = Clamp(c + ((U * 516 - 70688) >> 8));
      *out++ = 255;
    }
  }
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TheoraToRgbaVsPlainLoop(benchmark::State& state) {
  tsrvideo::VideoSpec spec;
  spec.width = 640;
  spec.height = 360;
  spec.seconds = 0.25;
  spec.bars = {16, 60, 110, 160, 200, 235};
  const std::vector<uint8_t> bytes = tsrvideo::WriteVideo(spec);
  tsr::RefCounterPtr<tsr::MemoryInputStream> stream =
      new tsr::MemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"bench.ogv");
  tsr::impl::OggDemuxer demuxer;
  if (!demuxer.Load(*stream) || !demuxer.AdvanceVideo()) {
    state.SkipWithError("no picture");
    return;
  }
  tsr::impl::TheoraDecoder& decoder = *demuxer.GetVideoDecoder();
  yuv_buffer yuv;
  // Fetched once, because the loop never advances the demuxer.
  decoder.GetPlanes(yuv);
  std::vector<uint8_t> a(640 * 360 * 4), b(a.size());
  double decoded = 0, plain = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    decoder.GetFrameRGB(a.data());
    decoded += Seconds(start);
    start = std::chrono::steady_clock::now();
    PlainConvert(yuv, 640, 360, b.data());
    plain += Seconds(start);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  if (a != b)
    state.SkipWithError("the two conversions differ");
  state.counters["ratio"] = plain > 0 ? decoded / plain : 0;
}
BENCHMARK(BM_TheoraToRgbaVsPlainLoop);

} // namespace
