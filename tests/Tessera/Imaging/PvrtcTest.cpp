#include "ImagingFixture.h"

#include <gtest/gtest.h>

using tsr::Color;
using tsr::Image;
using tsr::PointT;
using tsr::RefCounterPtr;

namespace {

// Colour word: A opaque red in bits 1-15, B opaque blue in bits 16-31.
constexpr uint32_t kRedBlue = 0x801FFC00;

RefCounterPtr<const Image> Decode(tsr::e_PixelType type, int width, int height,
                                  const std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
  std::string data;
  for (const auto& [modulation, colour] : blocks) {
    imgtest::PutLE(data, modulation);
    imgtest::PutLE(data, colour);
  }
  RefCounterPtr<Image> image = new Image(width, height, type, data.size());
  std::copy(data.begin(), data.end(), image->GetPixels());
  RefCounterPtr<const Image> out;
  static_cast<const Image&>(*image).GetDecompressedImage(out);
  EXPECT_EQ(out->GetPixelType(), tsr::e_PixelType_RGBA8);
  EXPECT_EQ(out->GetWidth(), width);
  return out;
}

// Every pixel of a picture made of one repeated block has the same colour.
Color Uniform(tsr::e_PixelType type, uint32_t modulation, uint32_t colour) {
  const bool two = type == tsr::e_PixelType_PVR2_RGB || type == tsr::e_PixelType_PVR2_RGBA;
  const int w = two ? 16 : 8;
  auto image = Decode(type, w, 8, std::vector<std::pair<uint32_t, uint32_t>>(4, {modulation, colour}));
  const Color first = image->GetPixelColor(PointT<int>(0, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(image->GetPixelColor(PointT<int>(x, y)), first) << x << "," << y;
  return first;
}

TEST(PvrtcTest, FourBitModulationOfKnownColours) {
  const auto t = tsr::e_PixelType_PVR4_RGBA;
  EXPECT_EQ(Uniform(t, 0x00000000, kRedBlue), Color(255, 0, 0, 255));
  EXPECT_EQ(Uniform(t, 0xFFFFFFFF, kRedBlue), Color(0, 0, 255, 255));
  EXPECT_EQ(Uniform(t, 0x55555555, kRedBlue), Color(159, 0, 96, 255)); // 3/8 of B
  EXPECT_EQ(Uniform(t, 0xAAAAAAAA, kRedBlue), Color(96, 0, 159, 255)); // 5/8 of B
  // Mode bit set: value 2 is half way and fully transparent, 1 half way.
  EXPECT_EQ(Uniform(t, 0xAAAAAAAA, kRedBlue | 1), Color(128, 0, 128, 0));
  EXPECT_EQ(Uniform(t, 0x55555555, kRedBlue | 1), Color(128, 0, 128, 255));
  // Translucent A: alpha 7 of 3 bits, red 15 of 4 bits; B translucent green.
  EXPECT_EQ(Uniform(t, 0x00000000, 0x00F07F00), Color(255, 0, 0, 238));
  EXPECT_EQ(Uniform(t, 0xFFFFFFFF, 0x00F07F00), Color(0, 255, 0, 0));
  // The colour-only type decodes alike.
  EXPECT_EQ(Uniform(tsr::e_PixelType_PVR4_RGB, 0, kRedBlue), Color(255, 0, 0, 255));
}

TEST(PvrtcTest, TwoBitModulationModes) {
  const auto t = tsr::e_PixelType_PVR2_RGB;
  EXPECT_EQ(Uniform(t, 0x00000000, kRedBlue), Color(255, 0, 0, 255));
  EXPECT_EQ(Uniform(t, 0xFFFFFFFF, kRedBlue), Color(0, 0, 255, 255));
  // Checkerboard mode: stored and derived pixels agree when all agree.
  EXPECT_EQ(Uniform(t, 0xFFFFFFFF, kRedBlue | 1), Color(0, 0, 255, 255));
  EXPECT_EQ(Uniform(t, 0x00000000, kRedBlue | 1), Color(255, 0, 0, 255));

  // One bit a pixel, rows 0-1 B and rows 2-3 A in every block.
  auto image = Decode(t, 16, 8, std::vector<std::pair<uint32_t, uint32_t>>(4, {0x0000FFFF, kRedBlue}));
  EXPECT_EQ(image->GetPixelColor(PointT<int>(3, 0)), Color(0, 0, 255, 255));
  EXPECT_EQ(image->GetPixelColor(PointT<int>(3, 2)), Color(255, 0, 0, 255));
  EXPECT_EQ(image->GetPixelColor(PointT<int>(12, 5)), Color(0, 0, 255, 255));
}

TEST(PvrtcTest, BlocksAreInMortonOrder) {
  // 2 x 4 blocks; block at Morton index i has A with red 4i (of 31).
  std::vector<std::pair<uint32_t, uint32_t>> blocks;
  for (uint32_t i = 0; i < 8; ++i)
    blocks.push_back({0, 0x8000u | ((4 * i) << 10)});
  auto image = Decode(tsr::e_PixelType_PVR4_RGB, 8, 16, blocks);
  for (int by = 0; by < 4; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      const int index = (by & 1) | ((bx & 1) << 1) | ((by >> 1) << 2);
      const int red5 = 4 * index;
      // A block's own colour shows unblended at its centre.
      EXPECT_EQ(image->GetPixelColor(PointT<int>(4 * bx + 2, 4 * by + 2)).r, (red5 << 3) | (red5 >> 2))
          << bx << "," << by;
    }
  }
}

TEST(PvrtcTest, TinyAndShortDataDoNotReadOutside) {
  // One block smaller than the usual two-block minimum decodes by wrapping.
  auto tiny = Decode(tsr::e_PixelType_PVR4_RGBA, 4, 4, {{0, kRedBlue}});
  EXPECT_EQ(tiny->GetPixelColor(PointT<int>(3, 3)), Color(255, 0, 0, 255));
  Image shortData(16, 16, tsr::e_PixelType_PVR4_RGB, 8);
  RefCounterPtr<Image> out;
  EXPECT_THROW(shortData.GetDecompressedImage(out), tsr::Exception);
}

} // namespace
