/*
 * Builds small BMP files in memory from a field-by-field description and checks the pixel type,
 * colours and raw bytes that come out of the decoder. A test fills in a Bmp, Build turns it into
 * file bytes and Load decodes them; variants are copies of a Bmp with a few fields changed. The
 * damage test instead overwrites bytes of one valid file, and the last test compares BMPs written
 * by ImageMagick with the PNG they were made from.
 */
#include "ImagingFixture.h"

#include <gtest/gtest.h>

using imgtest::PutLE;
using tsr::Color;
using tsr::PointT;

namespace {

// Build writes the fields as they stand, so the test itself must keep rows in step with width,
// height and bpp.
struct Bmp {
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0; // negative: top-down
  uint16_t bpp = 24;
  uint32_t compression = 0;
  // Leave empty with a 40-byte header unless compression is 3: Build would still write the masks
  // but not count them in the data offset.
  std::vector<uint32_t> masks;   // red, green, blue[, alpha]
  std::vector<uint32_t> palette; // 0x00RRGGBB
  std::vector<std::string> rows; // file order, unpadded
  uint16_t planes = 1;
};

std::string Build(const Bmp& b) {
  // After a 40-byte header the masks are 12 extra bytes; from 56 bytes up they lie inside the
  // header and its size already counts them.
  const bool extraMasks = b.headerSize == 40 && b.compression == 3;
  const uint32_t entry = b.headerSize == 12 ? 3 : 4;
  const uint32_t dataOffset =
      static_cast<uint32_t>(14 + b.headerSize + (extraMasks ? 12 : 0) + b.palette.size() * entry);
  std::string h;
  std::string pixels;
  // The outer modulo keeps a full row from gaining four bytes: a row of 9 gets 3 bytes of padding,
  // a row of 8 none.
  for (const std::string& row : b.rows)
    pixels += row + std::string((4 - row.size() % 4) % 4, '\0');
  h += "BM";
  PutLE(h, static_cast<uint32_t>(dataOffset + pixels.size()));
  PutLE(h, 0);
  PutLE(h, dataOffset);
  PutLE(h, b.headerSize);
  if (b.headerSize == 12) {
    PutLE(h, static_cast<uint32_t>(b.width), 2);
    PutLE(h, static_cast<uint32_t>(b.height), 2);
    PutLE(h, b.planes, 2);
    PutLE(h, b.bpp, 2);
  } else {
    PutLE(h, static_cast<uint32_t>(b.width));
    PutLE(h, static_cast<uint32_t>(b.height));
    PutLE(h, b.planes, 2);
    PutLE(h, b.bpp, 2);
    PutLE(h, b.compression);
    // The remaining 20 bytes of the 40-byte header, left at zero.
    h += std::string(20, '\0');
    std::vector<uint32_t> masks = b.masks;
    if (b.headerSize == 40 && extraMasks)
      masks.resize(3);
    // Absent masks are written as zeros so that the header has its stated length: 40 + 16 = 56,
    // and 52 more bytes make 108.
    if (b.headerSize >= 56)
      masks.resize(4);
    for (uint32_t m : masks)
      PutLE(h, m);
    if (b.headerSize == 108)
      h += std::string(52, '\0');
  }
  for (uint32_t c : b.palette) {
    // Little-endian order turns 0x00RRGGBB into the blue, green, red of the file: 0xFF0000 becomes
    // 00 00 FF.
    PutLE(h, c, 3);
    if (entry == 4)
      h.push_back('\0');
  }
  return h + pixels;
}

std::string Row(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// The directory in the name lets tests see that the image keeps only pic.bmp while an error quotes
// the whole path.
tsr::RefCounterPtr<tsr::Image> Load(const Bmp& b) {
  return imgtest::Decode(Build(b), L"dir/pic.bmp");
}

TEST(BmpDecoderTest, OneBitBecomesBW1RoundedToBytes) {
  Bmp b;
  b.width = 10;
  b.height = 2; // bottom-up: the last file row is the top
  b.bpp = 1;
  b.palette = {0x000000, 0xFFFFFF};
  b.rows = {Row({0xFF, 0xC0}), Row({0xAA, 0x80})};
  auto image = Load(b);
  EXPECT_EQ(image->GetPixelType(), tsr::e_PixelType_BW1);
  // Ten pixels take two bytes, and all 16 bits count as pixels.
  EXPECT_EQ(image->GetWidth(), 16);
  EXPECT_EQ(image->GetHeight(), 2);
  EXPECT_EQ(image->GetImageName(), L"pic.bmp");
  EXPECT_EQ(imgtest::Bytes(*image), Row({0xAA, 0x80, 0xFF, 0xC0}));

  // Bits follow the palette colour, not the index: white entry 0 sets them.
  b.palette = {0xFFFFFF, 0x000000};
  // The bits past the tenth pixel are flipped too: 0x80 becomes 0x7F and 0xC0 becomes 0x3F.
  EXPECT_EQ(imgtest::Bytes(*Load(b)), Row({0x55, 0x7F, 0x00, 0x3F}));
  // A one-entry palette: index 1 lies beyond it and reads as black.
  b.palette = {0xFFFFFF};
  EXPECT_EQ(imgtest::Bytes(*Load(b)), Row({0x55, 0x7F, 0x00, 0x3F}));
}

TEST(BmpDecoderTest, PalettesGiveGreyOrColourPixels) {
  Bmp grey;
  grey.width = 3;
  grey.height = -2;
  grey.bpp = 8;
  // Red, green and blue are equal in every entry (128 gives 0x808080), and such a palette yields
  // one Luminance byte per pixel.
  for (uint32_t i = 0; i < 256; ++i)
    grey.palette.push_back(i * 0x010101);
  grey.rows = {Row({0, 128, 255}), Row({1, 2, 3})};
  auto g = Load(grey);
  EXPECT_EQ(g->GetPixelType(), tsr::e_PixelType_Luminance);
  EXPECT_EQ(imgtest::Bytes(*g), Row({0, 128, 255, 1, 2, 3}));

  Bmp four;
  four.width = 3; // odd: the last byte gives one pixel
  four.height = -1;
  four.bpp = 4;
  four.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  four.rows = {Row({0x12, 0xF0})}; // index 15 is beyond the palette
  auto f = Load(four);
  EXPECT_EQ(f->GetPixelType(), tsr::e_PixelType_RGBX8);
  // The high four bits come first: 0x12 is index 1, green, then index 2, blue.
  EXPECT_EQ(f->GetPixelColor(PointT<int>(0, 0)), Color(0, 255, 0, 255));
  EXPECT_EQ(f->GetPixelColor(PointT<int>(1, 0)), Color(0, 0, 255, 255));
  EXPECT_EQ(f->GetPixelColor(PointT<int>(2, 0)), Color(0, 0, 0, 255));

  Bmp core = four; // 12-byte header with three-byte palette entries
  // The inherited height of -1 goes into a two-byte field as 0xFFFF.
  core.headerSize = 12;
  core.bpp = 8;
  core.rows = {Row({2, 0, 1})};
  auto c = Load(core);
  EXPECT_EQ(c->GetPixelColor(PointT<int>(0, 0)), Color(0, 0, 255, 255));
  EXPECT_EQ(c->GetPixelColor(PointT<int>(1, 0)), Color(255, 0, 0, 255));
}

TEST(BmpDecoderTest, TrueColourAndRowOrder) {
  Bmp up;
  up.width = 3;
  up.height = 2;
  up.bpp = 24;
  up.rows = {Row({1, 2, 3, 4, 5, 6, 7, 8, 9}), Row({0, 0, 255, 0, 255, 0, 255, 0, 0})};
  Bmp down = up;
  down.height = -2;
  // Top-down order needs the rows swapped to describe the same picture.
  down.rows = {up.rows[1], up.rows[0]};
  auto a = Load(up);
  auto b = Load(down);
  EXPECT_EQ(a->GetPixelType(), tsr::e_PixelType_RGBX8);
  EXPECT_EQ(imgtest::Bytes(*a), imgtest::Bytes(*b));
  EXPECT_EQ(a->GetPixelColor(PointT<int>(0, 0)), Color(255, 0, 0, 255));
  EXPECT_EQ(a->GetPixelColor(PointT<int>(2, 0)), Color(0, 0, 255, 255));
  EXPECT_EQ(a->GetPixelColor(PointT<int>(0, 1)), Color(3, 2, 1, 255));

  Bmp plain32;
  plain32.width = 2;
  plain32.height = -1;
  plain32.bpp = 32;
  plain32.rows = {Row({0, 0, 0, 0, 10, 0, 0x40, 0})}; // BGRA, alpha bytes 0
  auto p = Load(plain32);
  EXPECT_EQ(p->GetPixelType(), tsr::e_PixelType_RGBX8);
  // The fourth byte is not the file's 0 but 0x4A, which is 0x40 and 10 combined; the black pixel
  // gives 0.
  EXPECT_EQ(imgtest::Bytes(*p), Row({0, 0, 0, 0, 0x40, 0, 10, 0x4A}));

  Bmp alpha = plain32;
  alpha.headerSize = 56;
  alpha.compression = 3;
  // With an alpha mask the fourth byte counts: the image becomes RGBA8 and keeps alpha 0 and 128.
  alpha.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  alpha.rows = {Row({1, 2, 3, 0, 4, 5, 6, 128})};
  auto q = Load(alpha);
  EXPECT_EQ(q->GetPixelType(), tsr::e_PixelType_RGBA8);
  EXPECT_EQ(imgtest::Bytes(*q), Row({3, 2, 1, 0, 6, 5, 4, 128}));

  Bmp fields = plain32; // 10-10-10 bit fields in a 108-byte header
  fields.headerSize = 108;
  fields.compression = 3;
  fields.width = 1;
  fields.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
  // As one little-endian number this is 0x3FF00200: the top field 0x3FF scales to 255, the low
  // field 0x200 to 128, and the zero alpha mask reads as opaque.
  fields.rows = {Row({0x00, 0x02, 0xF0, 0x3F})}; // red 1023, green 0, blue 512
  EXPECT_EQ(Load(fields)->GetPixelColor(PointT<int>(0, 0)), Color(255, 0, 128, 255));
}

TEST(BmpDecoderTest, SixteenBitsOnlyAs565Fields) {
  Bmp b;
  b.width = 3;
  b.height = -1;
  b.bpp = 16;
  b.compression = 3;
  b.masks = {0xF800, 0x07E0, 0x001F};
  b.rows = {Row({0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00})};
  auto image = Load(b);
  EXPECT_EQ(image->GetPixelType(), tsr::e_PixelType_RGB565);
  EXPECT_EQ(imgtest::Bytes(*image), b.rows[0]);
  // Green 0x07E0 is 63 in six bits, which reads back as 63 * 4 = 252.
  EXPECT_EQ(image->GetPixelColor(PointT<int>(1, 0)), Color(0, 252, 0, 255));

  b.compression = 0;
  b.masks.clear();
  EXPECT_EQ(imgtest::ErrorOf([&] { Load(b); }),
            "Failed to load image \"dir/pic.bmp\". Unsupported pixel size: 2.");
}

TEST(BmpDecoderTest, DamagedFilesFailWithTheirReason) {
  Bmp good;
  good.width = 4;
  good.height = 2;
  good.bpp = 8;
  good.palette = {0xFF0000, 0x00FF00};
  good.rows = {Row({0, 1, 0, 1}), Row({1, 0, 1, 0})};
  // The valid file has 70 bytes: 54 of headers, a palette of 8, and two rows of 4 starting at 62.
  const std::string bytes = Build(good);
  auto patch = [&](std::size_t at, uint32_t value, int size) {
    std::string s = bytes;
    for (int i = 0; i < size; ++i)
      s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
  };
  // Patched offsets: 10 data offset, 14 header size, 18 width, 22 height, 26 planes, 28 bits per
  // pixel, 30 compression. Height 0x80000000 has no positive counterpart in 32 bits.
  const std::pair<std::string, std::string> cases[] = {
      {"XM" + bytes.substr(2), "Corrupt BMP"},
      {patch(14, 64, 4), "BMP type not supported: unknown"},
      {patch(26, 2, 2), "bad BMP"},
      {patch(30, 1, 4), "BMP type not supported: RLE"},
      {patch(28, 5, 2), "Corrupt BMP"},          // depth 5 has no palette reader
      {patch(10, 54, 4), "Corrupt BMP"},         // no room for a palette
      {patch(10, 0x7FFFFFF0, 4), "Corrupt BMP"}, // palette count wraps negative
      {patch(10, 62 + 400, 4), "Corrupt BMP"},   // data beyond the file
      {bytes.substr(0, bytes.size() - 3), "Corrupt BMP"},
      {bytes.substr(0, 30), "Error reading stream"},
      {patch(18, 20000, 4), "Unsupported image size"},
      {patch(22, 0x80000000, 4), "Unsupported image size"},
      {patch(18, 0xFFFFFFFF, 4), "Corrupt BMP"},
  };
  for (const auto& [data, reason] : cases) {
    // Before C++20 a lambda cannot capture a structured binding, hence the plain reference.
    const std::string& bmp = data;
    const std::string error = imgtest::ErrorOf([&bmp] { imgtest::Decode(bmp, L"pic.bmp"); });
    EXPECT_EQ(error.rfind("Failed to load image \"pic.bmp\". Reason: ", 0), 0u) << error;
    EXPECT_NE(error.find(reason), std::string::npos) << reason << " / " << error;
  }
}

TEST(BmpDecoderTest, MatchesImageMagickPictures) {
  if (!imgtest::HasConvert())
    GTEST_FAIL() << "ImageMagick convert is missing";
  mwtest::TempDir dir;
  const std::string png = dir.File("p.png");
  // The gradient runs from top to bottom, so five rows need at most five colours and a palette
  // loses nothing. At 24 bits a row of 21 bytes also needs padding.
  ASSERT_TRUE(
      imgtest::RunConvert({"-size", "7x5", "gradient:red-blue", "-depth", "8", "-type", "TrueColor", png}));
  ASSERT_TRUE(imgtest::RunConvert({png, "-type", "TrueColor", "BMP3:" + dir.File("p24.bmp")}));
  ASSERT_TRUE(imgtest::RunConvert({png, "-type", "Palette", "BMP3:" + dir.File("p8.bmp")}));
  auto reference = imgtest::Decode(mwtest::ReadFile(png), L"p.png");
  for (const char* name : {"p24.bmp", "p8.bmp"}) {
    auto bmp = imgtest::Decode(mwtest::ReadFile(dir.File(name)), tsr::CharConv::U8ToW(name));
    ASSERT_EQ(bmp->GetWidth(), 7) << name;
    ASSERT_EQ(bmp->GetHeight(), 5) << name;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const Color a = reference->GetPixelColor(PointT<int>(x, y));
        const Color b = bmp->GetPixelColor(PointT<int>(x, y));
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << name << " " << x << "," << y;
      }
  }
}

} // namespace
