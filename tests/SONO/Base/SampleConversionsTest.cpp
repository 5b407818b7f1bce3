/*
 * Runs the sample conversions on buffers small enough to work out by hand. Float samples use the
 * 16-bit scale, not -1 to 1, and the results going to int16_t are limited to 32767 either way.
 * Buffer sizes are passed in bytes, which the two Bytes helpers work out from the vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SampleConversions.h"

namespace {

// The size is in bytes and not samples: three floats give 12, three int16_t give 6.
uint32_t Bytes(const std::vector<float>& v) {
  return static_cast<uint32_t>(v.size() * sizeof(float));
}
uint32_t Bytes(const std::vector<int16_t>& v) {
  return static_cast<uint32_t>(v.size() * sizeof(int16_t));
}

TEST(SampleConversions, FloatToSint16TruncatesAndSaturates) {
  std::vector<float> src = {0.0f, 1.9f, -0.9f, -1.9f, 32767.0f, 40000.0f, -40000.0f, -32768.0f, 1e30f, NAN};
  std::vector<int16_t> dst(src.size(), 99);
  Loom::ConvertFloatToSint16(src.data(), Bytes(src), dst.data(), Bytes(dst));
  // Fractions are cut towards zero, so -1.9 gives -1. The lower limit is -32767, which even -32768
  // is raised to, and NaN becomes 0.
  EXPECT_EQ(dst, (std::vector<int16_t>{0, 1, 0, -1, 32767, 32767, -32767, -32767, 32767, 0}));

  std::vector<int16_t> scaled(3);
  std::vector<float> s2 = {100.0f, -20000.0f, 20000.0f};
  // The limit applies after scaling: -20000 * 2 is -40000, which ends at -32767.
  Loom::ScaleFloatToSint16(s2.data(), Bytes(s2), scaled.data(), Bytes(scaled), 2.0f);
  EXPECT_EQ(scaled, (std::vector<int16_t>{200, -32767, 32767}));
}

TEST(SampleConversions, MonoStereoAndSint16ToFloat) {
  std::vector<int16_t> mono = {-32768, 5, 32767};
  std::vector<float> f(3);
  Loom::ConvertSint16ToFloat(mono.data(), Bytes(mono), f.data(), Bytes(f));
  // In this direction nothing is limited, so -32768 stays as it is.
  EXPECT_EQ(f, (std::vector<float>{-32768.0f, 5.0f, 32767.0f}));

  std::vector<float> stereo(6);
  // Each mono sample is written twice, so the destination needs room for twice as many samples.
  Loom::ConvertMonoSint16ToStereoFloat(mono.data(), Bytes(mono), stereo.data(), Bytes(stereo));
  EXPECT_EQ(stereo, (std::vector<float>{-32768.0f, -32768.0f, 5.0f, 5.0f, 32767.0f, 32767.0f}));

  std::vector<float> monoF = {3.5f, -50000.0f};
  std::vector<int16_t> st(4);
  Loom::ConvertMonoFloatToStereoSint16(monoF.data(), Bytes(monoF), st.data(), Bytes(st));
  EXPECT_EQ(st, (std::vector<int16_t>{3, 3, -32767, -32767}));
}

TEST(SampleConversions, MixingAddsAndSaturates) {
  std::vector<float> src = {10.0f, 30000.0f, -30000.0f};
  std::vector<int16_t> dst = {1, 10000, -10000};
  Loom::MixFloatToSint16(src.data(), Bytes(src), dst.data(), Bytes(dst));
  // 10000 + 30000 is 40000, past the range, so it stops at 32767.
  EXPECT_EQ(dst, (std::vector<int16_t>{11, 32767, -32767}));

  std::vector<float> monoSrc = {100.0f};
  std::vector<int16_t> st = {1, 32700};
  Loom::MixMonoFloatToStereoSint16(monoSrc.data(), Bytes(monoSrc), st.data(), Bytes(st));
  // The one mono sample is added to both sides: 1 + 100 is 101, and 32700 + 100 is limited.
  EXPECT_EQ(st, (std::vector<int16_t>{101, 32767}));
}

TEST(SampleConversions, MixSint16ToFloatScaleCases) {
  std::vector<int16_t> src = {100, -200};
  // The scale applies to the source only, so 0.5 gives 5 + 50 = 55. With 0 the old 5 is not kept,
  // as adding nothing would do, but replaced by 0.
  struct {
    float scale;
    std::vector<float> expected;
  } cases[] = {
      {1.0f, {105.0f, -195.0f}}, {0.5f, {55.0f, -95.0f}}, {0.0f, {0.0f, 0.0f}}, // clears the destination
  };
  for (const auto& c : cases) {
    std::vector<float> dst = {5.0f, 5.0f};
    Loom::MixSint16ToFloat(src.data(), Bytes(src), dst.data(), Bytes(dst), c.scale);
    EXPECT_EQ(dst, c.expected) << c.scale;
  }
  std::vector<float> dst = {5.0f, 5.0f, 5.0f, 5.0f};
  Loom::MixMonoSint16ToStereoFloat(src.data(), Bytes(src), dst.data(), Bytes(dst), 2.0f);
  // Both sides get 5 + 2 * 100 = 205 and 5 - 2 * 200 = -395.
  EXPECT_EQ(dst, (std::vector<float>{205.0f, 205.0f, -395.0f, -395.0f}));
  Loom::MixMonoSint16ToStereoFloat(src.data(), Bytes(src), dst.data(), Bytes(dst), 0.0f);
  EXPECT_EQ(dst, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(SampleConversions, ScaleFloatBuffer) {
  std::vector<float> b = {2.0f, 4.0f, 6.0f, 8.0f};
  // Two factors take turns along the buffer, the first for even positions and the second for odd
  // ones; a single factor applies to every sample.
  Loom::ScaleFloatBuffer(b.data(), Bytes(b), 0.5f, 0.5f);
  EXPECT_EQ(b, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
  Loom::ScaleFloatBuffer(b.data(), Bytes(b), 1.0f, 0.0f);
  EXPECT_EQ(b, (std::vector<float>{1.0f, 0.0f, 3.0f, 0.0f}));
  Loom::ScaleFloatBuffer(b.data(), Bytes(b), 3.0f);
  EXPECT_EQ(b, (std::vector<float>{3.0f, 0.0f, 9.0f, 0.0f}));
}

TEST(SampleConversions, Peaks) {
  float peak = -1.0f;
  std::vector<float> neg = {-3.0f, -1.0f};
  Loom::GetPeakMono(neg.data(), Bytes(neg), 2.0f, peak);
  // The peak is the largest signed value and not the largest size, and it doesn't go below 0: -3
  // and -1 give 0, while -3 and 2 scaled by 2 give 4.
  EXPECT_EQ(peak, 0.0f);
  std::vector<float> mixed = {-3.0f, 2.0f};
  Loom::GetPeakMono(mixed.data(), Bytes(mixed), 2.0f, peak);
  EXPECT_EQ(peak, 4.0f);
  std::vector<float> inter = {1.0f, 9.0f, 5.0f, -2.0f, 3.0f, 4.0f};
  // Channel 0 of 2 is 1, 5, 3 and channel 1 is 9, -2, 4. The second call gives 9 * 0.5 = 4.5, less
  // than the 5 already in peak, so each call starts afresh.
  Loom::GetPeaksForChannel(inter.data(), Bytes(inter), 0, 2, 1.0f, peak);
  EXPECT_EQ(peak, 5.0f);
  Loom::GetPeaksForChannel(inter.data(), Bytes(inter), 1, 2, 0.5f, peak);
  EXPECT_EQ(peak, 4.5f);
}

} // namespace
