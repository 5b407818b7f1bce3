/*
 * Exercises Image on small pictures whose bytes are known in advance: buffer sizes, copying,
 * flipping, channel order, trimming, decompression and conversion. Numbered fills a buffer with 1,
 * 2, 3 and so on, so a byte's value tells where it came from and 0 marks one that was not written.
 * Refused operations are checked for leaving their target as it was, and decompression for handing
 * back one shared result on repeated calls.
 */
#include "ImagingFixture.h"

#include <Tessera/Imaging/Image.h>

#include <gtest/gtest.h>

using tsr::Image;
using tsr::PointT;
using tsr::RectT;
using tsr::RefCounterPtr;

namespace {

// Values wrap after 255, so bytes stay distinct and nonzero only in buffers of up to 255 bytes.
// The largest one here is 36 bytes, 4 x 3 pixels of 3.
RefCounterPtr<Image> Numbered(int width, int height, tsr::e_PixelType type) {
  RefCounterPtr<Image> image = new Image(width, height, type);
  for (std::size_t i = 0; i < image->GetPixelsBufferSize(); ++i)
    image->GetPixels()[i] = static_cast<uint8_t>(i + 1);
  return image;
}

TEST(ImageTest, SizesAndBuffers) {
  // A negative width becomes 0 while the height is kept. With no buffer, even pixel (0, 0) lies
  // outside and reads as NoColor.
  Image negative(-5, 10, tsr::e_PixelType_RGBA8);
  EXPECT_EQ(negative.GetWidth(), 0);
  EXPECT_EQ(negative.GetHeight(), 10);
  EXPECT_EQ(negative.GetPixels(), nullptr);
  EXPECT_EQ(negative.GetPixelColor(PointT<int>(0, 0)), tsr::Color::NoColor());

  RefCounterPtr<Image> image = Numbered(2, 2, tsr::e_PixelType_RGBA8);
  // Realloc keeps the bytes in their linear order, not the picture: the old second row, bytes 9 to
  // 16, ends up in the right half of the new first row. The added bytes are zero.
  image->Realloc(4, 4, tsr::e_PixelType_RGBA8);
  ASSERT_EQ(image->GetPixelsBufferSize(), 64u);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(image->GetPixels()[i], i + 1);
  for (int i = 16; i < 64; ++i)
    EXPECT_EQ(image->GetPixels()[i], 0);
  EXPECT_EQ(image->GetPitch(), 16);

  // 8 x 8 pixels are 2 x 2 blocks of 8 bytes, 32 in all. Block (1, 1) has index 3 and so starts at
  // byte 24. Rows of pixels have no pitch in a compressed type.
  Image dxt(8, 8, tsr::e_PixelType_DXT1, 32);
  EXPECT_EQ(dxt.GetPitch(), 0);
  EXPECT_EQ(dxt.GetPixelsBufferSize(), 32u);
  EXPECT_EQ(dxt.GetPixelBlock(PointT<int>(1, 1)) - dxt.GetPixels(), 24);
  // BW1 counts as compressed although it is plain bits, so its buffer size is passed in like that
  // of DXT.
  EXPECT_TRUE(Image::IsCompressedPixelType(tsr::e_PixelType_BW1));
  EXPECT_FALSE(Image::IsCompressedPixelType(tsr::e_PixelType_Luminance));
  EXPECT_EQ(Image::GetPixelSize(static_cast<tsr::e_PixelType>(15)), 0);
  EXPECT_EQ(Image::GetPixelBlockWidth(tsr::e_PixelType_PVR2_RGB), 8);
}

TEST(ImageTest, CopyPixelsChecksFormatsAndBothRectangles) {
  RefCounterPtr<Image> source = Numbered(4, 3, tsr::e_PixelType_RGB8);
  struct Case {
    const char* what;
    tsr::e_PixelType targetType;
    RectT<int> rect;
    PointT<int> at;
    bool copied;
  };
  // An empty rectangle succeeds even at (4, 3), one past the last pixel, since nothing is written
  // there. A rectangle with left 3 and right 1 is not treated as empty but refused.
  const Case cases[] = {
      {"whole", tsr::e_PixelType_RGB8, {0, 0, 4, 3}, {0, 0}, true},
      {"part at offset", tsr::e_PixelType_RGB8, {1, 1, 3, 3}, {2, 1}, true},
      {"empty", tsr::e_PixelType_RGB8, {2, 2, 2, 2}, {4, 3}, true},
      {"other format", tsr::e_PixelType_RGBA8, {0, 0, 1, 1}, {0, 0}, false},
      {"past target right", tsr::e_PixelType_RGB8, {0, 0, 2, 1}, {3, 0}, false},
      {"past target bottom", tsr::e_PixelType_RGB8, {0, 0, 1, 2}, {0, 2}, false},
      {"negative point", tsr::e_PixelType_RGB8, {0, 0, 1, 1}, {-1, 0}, false},
      {"source beyond its image", tsr::e_PixelType_RGB8, {2, 0, 6, 1}, {0, 0}, false},
      {"source above its image", tsr::e_PixelType_RGB8, {0, -1, 1, 1}, {0, 0}, false},
      {"inverted rectangle", tsr::e_PixelType_RGB8, {3, 0, 1, 1}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    Image target(4, 3, c.targetType);
    EXPECT_EQ(target.CopyPixels(*source, c.rect, c.at), c.copied) << c.what;
    if (!c.copied) {
      // A refused copy must not write a part of the pixels that would have fitted; the new target
      // is still all zeros.
      EXPECT_EQ(imgtest::Bytes(target), std::string(target.GetPixelsBufferSize(), '\0')) << c.what;
    }
  }
  Image target(4, 3, tsr::e_PixelType_RGB8);
  // Source columns and rows 1 to 2 go to columns 2 to 3 and rows 1 to 2, which just reaches the
  // target's last pixel.
  ASSERT_TRUE(target.CopyPixels(*source, RectT<int>(1, 1, 3, 3), PointT<int>(2, 1)));
  EXPECT_EQ(target.GetPixelColor(PointT<int>(2, 1)), source->GetPixelColor(PointT<int>(1, 1)));
  EXPECT_EQ(target.GetPixelColor(PointT<int>(3, 2)), source->GetPixelColor(PointT<int>(2, 2)));
  EXPECT_EQ(target.GetPixelColor(PointT<int>(1, 1)), tsr::Color::Black());
  // Compressed pictures are refused even when source and target are the same picture and format.
  Image dxt(4, 4, tsr::e_PixelType_DXT1, 8);
  EXPECT_FALSE(dxt.CopyPixels(dxt, RectT<int>(0, 0, 1, 1), PointT<int>(0, 0)));
}

// Inside one image the result is that of copying from an untouched copy,
// whichever way the rectangles overlap.
TEST(ImageTest, CopyPixelsWithinOneImageOverlapping) {
  // The direction of the row loop matters. In "one row down", target row 2 must become 6 to 10;
  // copying from the top would overwrite row 1 with 1 to 5 before it is read. "right in its rows"
  // needs the same care within a row, as column 2 is both read and written.
  const struct {
    const char* what;
    RectT<int> rect;
    PointT<int> at;
  } cases[] = {
      {"one row down", {0, 0, 5, 4}, {0, 1}},      {"one row up", {0, 1, 5, 5}, {0, 0}},
      {"down and right", {0, 0, 4, 3}, {1, 2}},    {"down and left", {1, 0, 5, 3}, {0, 1}},
      {"right in its rows", {0, 1, 3, 3}, {2, 1}}, {"onto itself", {1, 1, 4, 4}, {1, 1}},
  };
  for (const auto& c : cases) {
    RefCounterPtr<Image> image = Numbered(5, 5, tsr::e_PixelType_Luminance);
    RefCounterPtr<Image> untouched = Numbered(5, 5, tsr::e_PixelType_Luminance);
    // Starts with the same numbers as the image under test, so the pixels outside the target
    // rectangle can be compared too.
    RefCounterPtr<Image> expected = Numbered(5, 5, tsr::e_PixelType_Luminance);
    ASSERT_TRUE(expected->CopyPixels(*untouched, c.rect, c.at)) << c.what;
    ASSERT_TRUE(image->CopyPixels(*image, c.rect, c.at)) << c.what;
    EXPECT_EQ(imgtest::Bytes(*image), imgtest::Bytes(*expected)) << c.what;
  }
}

TEST(ImageTest, FlipAndChannelSwap) {
  const struct {
    int height;
    std::string flipped;
  } flips[] = {{3, "\x03\x02\x01"}, {4, "\x04\x03\x02\x01"}, {2, "\x02\x01"}};
  // With an odd height the middle row stays in place; with an even one every row moves.
  for (const auto& c : flips) {
    RefCounterPtr<Image> image = Numbered(1, c.height, tsr::e_PixelType_Luminance);
    image->FlipVertical();
    EXPECT_EQ(imgtest::Bytes(*image), c.flipped) << c.height;
  }
  RefCounterPtr<Image> image = Numbered(1, 3, tsr::e_PixelType_Luminance);
  image->FlipVertical();
  // Flipping a single row changes nothing, so the earlier 3, 2, 1 must survive.
  image->FlipVertical(RectT<int>(0, 0, 1, 1));
  EXPECT_EQ(imgtest::Bytes(*image), std::string("\x03\x02\x01"));

  RefCounterPtr<Image> rgba = Numbered(2, 1, tsr::e_PixelType_RGBA8);
  // Only the first pixel is inside the rectangle: 1 and 3 change places, alpha 4 stays, and 5 to 8
  // are untouched.
  rgba->ConvertRGBtoBGR(RectT<int>(0, 0, 1, 1));
  EXPECT_EQ(imgtest::Bytes(*rgba), std::string("\x03\x02\x01\x04\x05\x06\x07\x08"));
  Image rgba4(1, 1, tsr::e_PixelType_RGBA4);
  rgba4.GetPixels()[0] = 0x34; // unit 0x1234: red 1, green 2, blue 3, alpha 4
  rgba4.GetPixels()[1] = 0x12;
  // For this format the unit is rotated instead of having red and blue swapped: alpha moves to the
  // top four bits and the colours shift down, so 0x1234 becomes 0x4123.
  rgba4.ConvertRGBtoBGR(RectT<int>(0, 0, 1, 1));
  EXPECT_EQ(rgba4.GetPixels()[0] | (rgba4.GetPixels()[1] << 8), 0x4123);
}

TEST(ImageTest, FindNonEmptyPixelsTrimsAlpha) {
  Image clear(16, 16, tsr::e_PixelType_RGBA8);
  // With nothing found the result is one pixel at the rectangle's own corner, never an empty
  // rectangle.
  EXPECT_EQ(clear.FindNonEmptyPixels(RectT<int>(0, 0, 16, 16)), RectT<int>(0, 0, 1, 1));
  EXPECT_EQ(clear.FindNonEmptyPixels(RectT<int>(3, 4, 10, 12)), RectT<int>(3, 4, 4, 5));
  // Any alpha above 0 counts, even 1. Pixels (5, 7) and (9, 2) span columns 5 to 9 and rows 2 to
  // 7, which with exclusive edges is (5, 2, 10, 8).
  clear.GetPixels(PointT<int>(5, 7))[3] = 1;
  clear.GetPixels(PointT<int>(9, 2))[3] = 200;
  EXPECT_EQ(clear.FindNonEmptyPixels(RectT<int>(0, 0, 16, 16)), RectT<int>(5, 2, 10, 8));
  // Without an alpha channel there is nothing to trim, so the rectangle comes back whole.
  Image rgb(16, 16, tsr::e_PixelType_RGB8);
  EXPECT_EQ(rgb.FindNonEmptyPixels(RectT<int>(1, 2, 3, 4)), RectT<int>(1, 2, 3, 4));
}

TEST(ImageTest, BW1Decompression) {
  uint8_t out[8];
  // 0xA0 is 10100000, highest bit first, so pixels 0 and 2 become 255 and the others 0.
  const uint8_t in[] = {0xA0};
  tsr::BW1Decompress(in, 8, 1, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), std::string("\xff\0\xff\0\0\0\0\0", 8));

  Image bw(16, 2, tsr::e_PixelType_BW1, 4);
  // Two bytes a row: row 0 has only its first and last pixel set, row 1 has its left eight.
  const uint8_t bits[] = {0x80, 0x01, 0xFF, 0x00};
  std::copy(bits, bits + 4, bw.GetPixels());
  bw.SetImageName(L"mask.pvr");
  RefCounterPtr<Image> grey;
  bw.GetDecompressedImage(grey);
  ASSERT_EQ(grey->GetPixelType(), tsr::e_PixelType_Luminance);
  EXPECT_EQ(grey->GetImageName(), L"mask.pvr");
  EXPECT_EQ(grey->GetPixels(PointT<int>(0, 0))[0], 255);
  EXPECT_EQ(grey->GetPixels(PointT<int>(1, 0))[0], 0);
  EXPECT_EQ(grey->GetPixels(PointT<int>(15, 0))[0], 255);
  EXPECT_EQ(grey->GetPixels(PointT<int>(7, 1))[0], 255);
  EXPECT_EQ(grey->GetPixels(PointT<int>(8, 1))[0], 0);
}

// DXT1 block: colour 0 red, colour 1 blue, then 2-bit indices.
std::string Dxt1Block(uint32_t indices) {
  std::string b;
  // As RGB565 values, 0xF800 is greater than 0x001F, which in DXT1 selects the mode of four opaque
  // colours.
  imgtest::PutLE(b, 0xF800, 2);
  imgtest::PutLE(b, 0x001F, 2);
  imgtest::PutLE(b, indices);
  return b;
}

TEST(ImageTest, DxtDecompressesOnceToKnownColours) {
  RefCounterPtr<Image> rgba = new Image(1, 1, tsr::e_PixelType_RGBA8);
  RefCounterPtr<Image> same;
  // A picture that is not compressed is its own decompressed image; no copy is made.
  rgba->GetDecompressedImage(same);
  EXPECT_EQ(same.Get(), rgba.Get());

  // Two blocks side by side: all red, all blue.
  const std::string data = Dxt1Block(0x00000000) + Dxt1Block(0x55555555);
  RefCounterPtr<Image> dxt = new Image(8, 4, tsr::e_PixelType_DXT1, data.size());
  std::copy(data.begin(), data.end(), dxt->GetPixels());
  RefCounterPtr<Image> first, second;
  dxt->GetDecompressedImage(first);
  dxt->GetPixels()[0] = 0; // later changes do not reach the copy
  dxt->GetDecompressedImage(second);
  // The same object is returned, so the change made to the source in between has no effect.
  EXPECT_EQ(first.Get(), second.Get());
  ASSERT_EQ(first->GetPixelType(), tsr::e_PixelType_RGBA8);
  EXPECT_EQ(first->GetPixelColor(PointT<int>(0, 0)), tsr::Color(255, 0, 0, 255));
  EXPECT_EQ(first->GetPixelColor(PointT<int>(7, 3)), tsr::Color(0, 0, 255, 255));

  // DXT5: alpha block (255, 0, all index 1 = alpha 0) before the colour block.
  std::string dxt5 = std::string("\xff\x00", 2) + std::string("\x49\x92\x24\x49\x92\x24", 6) + Dxt1Block(0);
  RefCounterPtr<Image> image5 = new Image(4, 4, tsr::e_PixelType_DXT5, dxt5.size());
  std::copy(dxt5.begin(), dxt5.end(), image5->GetPixels());
  RefCounterPtr<const Image> decoded5;
  // The cast selects the const overload, which fills a pointer to a const Image.
  static_cast<const Image&>(*image5).GetDecompressedImage(decoded5);
  EXPECT_EQ(decoded5->GetPixelColor(PointT<int>(2, 2)), tsr::Color(255, 0, 0, 0));

  // 8 x 8 pixels need four blocks, 32 bytes; 8 bytes hold only one.
  Image tooShort(8, 8, tsr::e_PixelType_DXT1, 8);
  RefCounterPtr<Image> none;
  EXPECT_THROW(tooShort.GetDecompressedImage(none), tsr::Exception);
}

TEST(ImageTest, ConvertPixelTypeOfARectangle) {
  Image rgb(3, 2, tsr::e_PixelType_RGB8);
  const uint8_t px[] = {1, 1, 2, 30, 60, 90, 9, 9, 9, 200, 100, 0, 255, 255, 255, 0, 0, 0};
  std::copy(px, px + sizeof(px), rgb.GetPixels());
  RefCounterPtr<Image> grey;
  // The rectangle takes the last two pixels of each row. Grey is the plain average: (30 + 60 + 90)
  // / 3 = 60 = 0x3c.
  tsr::ConvertPixelType(rgb, RectT<int>(1, 0, 3, 2), tsr::e_PixelType_Luminance, grey);
  ASSERT_EQ(grey->GetWidth(), 2);
  EXPECT_EQ(imgtest::Bytes(*grey), std::string("\x3c\x09\xff\x00", 4));
  RefCounterPtr<Image> kept = grey;
  EXPECT_THROW(tsr::ConvertPixelType(rgb, RectT<int>(0, 0, 1, 1), tsr::e_PixelType_RGB565, grey),
               tsr::Exception);
  // A refused conversion leaves the caller's earlier result in place.
  EXPECT_EQ(grey.Get(), kept.Get());
}

} // namespace
