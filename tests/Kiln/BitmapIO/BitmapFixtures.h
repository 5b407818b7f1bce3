/*
 * Shared helpers for the bitmap tests: they make pixel data, put it into an image, run the
 * external converter and measure how far a result is from the expected pixels. Pixels travel as
 * strings of four bytes each, RGBA, row by row from the top, which is also how the image's buffer
 * is indexed. Strings built from that buffer need an explicit length because zero bytes are
 * ordinary data.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BitmapIO.h"
#include "Support/TestSupport.h"

namespace bitmaptest {

// The bytes a writer produces for the image.
inline std::string Saved(CBitmapIO& image, bool (*save)(CBitmapIO&, CBitmapIO::CFile&)) {
  CBitmapIO::CMemoryFile file;
  EXPECT_TRUE(save(image, file));
  long size = 0;
  unsigned char* data = file.Detach(size);
  std::string bytes(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  // Detach hands the buffer to the caller, who releases it with free, not delete.
  std::free(data);
  return bytes;
}

// Runs ImageMagick's convert; false when it is missing or fails.
inline bool Convert(std::vector<std::string> args) {
  args.insert(args.begin(), "convert");
  return mwtest::RunProgram(args) == 0;
}

inline bool HaveConvert() {
  // -1 means not yet tried. The converter is probed once per translation unit's caller chain and
  // the answer kept, and the null: output leaves no file behind.
  static int state = -1;
  if (state < 0)
    state = Convert({"-size", "1x1", "xc:red", "null:"}) ? 1 : 0;
  return state == 1;
}

// A deterministic RGBA picture with every channel varying.
inline std::string Pattern(int w, int h) {
  std::string pixels(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      // Scales the ramp to end at 255, so for w = 13 column 12 gives 12 * 255 / 12. The inner test
      // avoids dividing by zero for a single column.
      pixels[i] = static_cast<char>(x * 255 / (w > 1 ? w - 1 : 1));
      pixels[i + 1] = static_cast<char>(y * 255 / (h > 1 ? h - 1 : 1));
      pixels[i + 2] = static_cast<char>((x + y) * 40 % 256);
      // Alpha stays within 128 to 255, so a test can use a smaller value to recognise a filled-in
      // alpha.
      pixels[i + 3] = static_cast<char>(255 - (x * 7 + y * 13) % 128);
    }
  return pixels;
}

// Largest difference of one channel over all pixels; channel < 0 compares all four.
inline int MaxDifference(const CBitmapIO& image, const std::string& expected, int channel = -1) {
  // The loop is bounded by the expected string, so the image must hold at least that many bytes;
  // check its size first.
  int worst = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (channel >= 0 && static_cast<int>(i % 4) != channel)
      continue;
    int d = std::abs(int(image.m_pImage[i]) - int(static_cast<unsigned char>(expected[i])));
    worst = d > worst ? d : worst;
  }
  return worst;
}

inline bool LoadBytes(CBitmapIO& image, const std::string& bytes, unsigned char alpha = 255,
                      bool alphaOnly = false, int component = 0) {
  return image.Load(bytes.data(), static_cast<long>(bytes.size()), alpha, alphaOnly, component);
}

inline void Set(CBitmapIO& image, int w, int h, const std::string& pixels) {
  // The old picture goes first because m_pImage is overwritten below. The new buffer is left to
  // the image, and pixels must hold w * h * 4 bytes for the size to be true.
  image.Free();
  image.m_Width = w;
  image.m_Height = h;
  image.m_pImage = new unsigned char[pixels.size()];
  std::copy(pixels.begin(), pixels.end(), image.m_pImage);
}

inline std::string Pixels(const CBitmapIO& image) {
  return std::string(reinterpret_cast<const char*>(image.m_pImage),
                     static_cast<size_t>(image.m_Width) * image.m_Height * 4);
}

} // namespace bitmaptest

// GTEST_FAIL returns from the function it stands in, so this belongs directly in a test body. A
// missing converter makes the test fail, not skip.
#define REQUIRE_CONVERT()                                                                                    \
  do {                                                                                                       \
    if (!bitmaptest::HaveConvert())                                                                          \
      GTEST_FAIL() << "ImageMagick's convert is not installed";                                              \
  } while (0)
