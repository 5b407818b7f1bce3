// Reading small files built byte by byte, for the variants a converter does not make.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BitmapFixtures.h"

using namespace bitmaptest;

namespace {

// Low byte first, as TGA and DDS store numbers; the Be pair below writes high byte first for PSD.
void Le16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Be16(std::string& s, unsigned v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v & 0xFF);
}
void Be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Builds the 18-byte header, with the map fields filled in only when a map is asked for. The
// caller appends the id text, the map and the pixels in that order. In the descriptor, 0x20 stores
// the top row first and 0x10 stores rows from right to left.
std::string TgaHeader(int type, int w, int h, int depth, int descriptor, int mapLength = 0, int mapBits = 0,
                      int idLength = 0) {
  std::string s;
  s += static_cast<char>(idLength);
  s += static_cast<char>(mapLength ? 1 : 0);
  s += static_cast<char>(type);
  // The first map index stays 0, so pixel values index the map directly.
  Le16(s, 0);
  Le16(s, static_cast<unsigned>(mapLength));
  s += static_cast<char>(mapBits);
  Le16(s, 0);
  Le16(s, 0);
  Le16(s, static_cast<unsigned>(w));
  Le16(s, static_cast<unsigned>(h));
  s += static_cast<char>(depth);
  s += static_cast<char>(descriptor);
  return s;
}

// The coordinates must lie inside a loaded image, as nothing here checks them; row 0 is the top.
std::string Pixel(const CBitmapIO& image, int x, int y) {
  const unsigned char* p = image.m_pImage + (y * image.m_Width + x) * 4;
  return std::string(reinterpret_cast<const char*>(p), 4);
}

std::string Rgba(int r, int g, int b, int a) {
  // The brace list builds the string from four characters, so zero bytes are kept.
  return std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
}

// Builds a 128-byte header: the 4-byte tag and the 124 bytes it announces. The defaults describe a
// four-character-code image with a linear size. For plain pixels pass a null fourCC, other
// pixelFlags, the bits per pixel and masks in the order red, green, blue, alpha.
std::string DdsHeader(int w, int h, const char* fourCC, uint32_t flags = 0x80000, uint32_t linearSize = 0,
                      uint32_t pixelFlags = 0x4, uint32_t bits = 0, const uint32_t* masks = nullptr,
                      int depth = 0, uint32_t caps = 0, uint32_t caps2 = 0) {
  std::string s = "DDS ";
  Le32(s, 124);
  Le32(s, flags);
  // Height comes before width in this format, the reverse of the parameter order.
  Le32(s, static_cast<uint32_t>(h));
  Le32(s, static_cast<uint32_t>(w));
  Le32(s, linearSize);
  Le32(s, static_cast<uint32_t>(depth));
  Le32(s, 1);
  s.append(44, '\0');
  Le32(s, 32);
  Le32(s, pixelFlags);
  // The count of 4 matters for the null case, where the literal consists of zeros and would
  // otherwise append nothing.
  s.append(fourCC ? fourCC : "\0\0\0\0", 4);
  Le32(s, bits);
  for (int i = 0; i < 4; ++i)
    Le32(s, masks ? masks[i] : 0);
  Le32(s, caps);
  Le32(s, caps2);
  s.append(12, '\0');
  return s;
}

// One DXT1 block with the given end points and a single index for every texel.
std::string Dxt1Block(unsigned c0, unsigned c1, unsigned index) {
  std::string s;
  Le16(s, c0);
  Le16(s, c1);
  uint32_t indices = 0;
  // Each texel takes two bits, the first in the lowest, so index 1 gives 0x55555555 and index 2
  // gives 0xAAAAAAAA.
  for (int k = 0; k < 16; ++k)
    indices |= index << (2 * k);
  Le32(s, indices);
  return s;
}

// Lays out a whole file: a 26-byte header, the colour data behind its length, a resource section,
// an empty layer section, the compression code and the image data. The data holds one complete
// plane per channel, not interleaved pixels.
std::string PsdFile(int channels, int w, int h, int depth, int mode, const std::string& colourData,
                    int compression, const std::string& data, int version = 1) {
  std::string s = "8BPS";
  Be16(s, static_cast<unsigned>(version));
  s.append(6, '\0');
  Be16(s, static_cast<unsigned>(channels));
  Be32(s, static_cast<uint32_t>(h));
  Be32(s, static_cast<uint32_t>(w));
  Be16(s, static_cast<unsigned>(depth));
  Be16(s, static_cast<unsigned>(mode));
  Be32(s, static_cast<uint32_t>(colourData.size()));
  s += colourData;
  // Four filler bytes make the resource section non-empty, so a reader has to skip it by its
  // length to find the compression code.
  Be32(s, 4);
  s += "resv";
  Be32(s, 0);
  Be16(s, static_cast<unsigned>(compression));
  // Compressed files carry a two-byte length per row and channel before the data. They are left
  // zero here, and the compressed grey case still loads, so decoding follows the runs themselves.
  if (compression)
    s.append(static_cast<size_t>(channels) * h * 2, '\0');
  return s + data;
}

} // namespace

TEST(BitmapIOTga, PixelDepthsAndOrders) {
  // 2x2, bottom-up 16-bit: the stored first row is the image's bottom row.
  std::string t16 = TgaHeader(2, 2, 2, 16, 0);
  for (unsigned v : {0x7FFFu, 0xFFFFu, 0x7C00u, 0x001Fu})
    Le16(t16, v);
  CBitmapIO image;
  // Five-bit colours are multiplied by 8, so 31 becomes 248. The values 0x7FFF and 0xFFFF both get
  // alpha 9, which shows that the top bit is ignored.
  ASSERT_TRUE(LoadBytes(image, t16, 9));
  EXPECT_EQ(Rgba(248, 0, 0, 9), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(0, 0, 248, 9), Pixel(image, 1, 0));
  EXPECT_EQ(Rgba(248, 248, 248, 9), Pixel(image, 0, 1));
  EXPECT_EQ(Rgba(248, 248, 248, 9), Pixel(image, 1, 1));

  // Grey, right to left, top-down: alpha is the grey value OR the argument.
  std::string grey = TgaHeader(3, 2, 1, 8, 0x30, 0, 0, 3) + "id!" + std::string("\x10\x80", 2);
  // The three id bytes must be skipped to reach the pixels. Stored 0x10 then 0x80, they appear
  // swapped because the row runs from right to left.
  ASSERT_TRUE(LoadBytes(image, grey, 0));
  EXPECT_EQ(Rgba(0x80, 0x80, 0x80, 0x80), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(0x10, 0x10, 0x10, 0x10), Pixel(image, 1, 0));
  ASSERT_TRUE(LoadBytes(image, grey, 255));
  EXPECT_EQ(255, image.m_pImage[3]);

  // Colour-mapped, 24-bit entries, indices from 0.
  std::string mapped = TgaHeader(1, 3, 1, 8, 0x20, 2, 24) + std::string("\x01\x02\x03\x0A\x0B\x0C", 6) +
                       std::string("\x01\x00\x05", 3);
  // Map entries are stored blue, green, red, so entry 1, 0A 0B 0C, reads back as 0C 0B 0A. Index 5
  // lies past the two entries and gives a zero pixel, without even the alpha passed in.
  ASSERT_TRUE(LoadBytes(image, mapped, 200));
  EXPECT_EQ(Rgba(0x0C, 0x0B, 0x0A, 200), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(0x03, 0x02, 0x01, 200), Pixel(image, 1, 0));
  EXPECT_EQ(Rgba(0, 0, 0, 0), Pixel(image, 2, 0));
}

TEST(BitmapIOTga, RunsContinueAcrossRows) {
  // 3x2 32-bit top-down: a run of 4 pixels, then 2 raw ones.
  std::string rle = TgaHeader(10, 3, 2, 32, 0x20);
  // The high bit marks a run and the low seven bits hold the count less one, so 0x83 repeats one
  // pixel 4 times. With rows of 3 it ends on the first pixel of the second row.
  rle += static_cast<char>(0x83);
  rle += std::string("\x01\x02\x03\x04", 4);
  // Without the high bit the packet holds raw pixels, here 1 + 1 = 2 of them, which fill the rest
  // of the second row.
  rle += static_cast<char>(0x01);
  rle += std::string("\x05\x06\x07\x08\x09\x0A\x0B\x0C", 8);
  CBitmapIO image;
  ASSERT_TRUE(LoadBytes(image, rle));
  EXPECT_EQ(Rgba(3, 2, 1, 4), Pixel(image, 0, 1));
  EXPECT_EQ(Rgba(7, 6, 5, 8), Pixel(image, 1, 1));
  EXPECT_EQ(Rgba(11, 10, 9, 12), Pixel(image, 2, 1));
}

TEST(BitmapIOTga, BadHeadersAndDataAreRefused) {
  std::string zeroWidth = TgaHeader(2, 0, 4, 24, 0) + std::string(30, '\0');
  CBitmapIO::CMemoryFile file(zeroWidth.data(), static_cast<long>(zeroWidth.size()));
  EXPECT_EQ(CBitmapIO::FORMAT_UNKNOWN, CBitmapIO::DetermineFormat(file));
  // An unrecognised file leaves the position where it was, while a recognised TGA below leaves it
  // after the 18-byte header.
  EXPECT_EQ(0, file.Tell());

  std::string good = TgaHeader(2, 1, 1, 24, 0) + "abc";
  CBitmapIO::CMemoryFile goodFile(good.data(), static_cast<long>(good.size()));
  EXPECT_EQ(CBitmapIO::FORMAT_TGA, CBitmapIO::DetermineFormat(goodFile));
  EXPECT_EQ(18, goodFile.Tell());

  // The cases aim at one reason for refusal at a time. The 4x4 image needs 48 bytes and has 47,
  // and the 20000-wide one has its full 60000 bytes, so only its width can be at fault. In the
  // short run, 200 bytes hold 40 packets of 2 pixels, far from the 4096 needed.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"map of 257 entries", TgaHeader(1, 1, 1, 8, 0, 257, 24) + std::string(257 * 3 + 1, '\0')},
      {"map entry of 8 bits", TgaHeader(1, 1, 1, 8, 0, 2, 8) + std::string(3, '\0')},
      {"unknown type", TgaHeader(4, 1, 1, 24, 0) + "abc"},
      {"short pixels", TgaHeader(2, 4, 4, 24, 0) + std::string(47, '\0')},
      {"short run", TgaHeader(10, 64, 64, 32, 0) + std::string(200, '\x81')},
      {"too wide", TgaHeader(2, 20000, 1, 24, 0) + std::string(60000, '\0')},
  };
  for (const Case& c : cases) {
    CBitmapIO image;
    EXPECT_FALSE(LoadBytes(image, c.bytes)) << c.name;
    EXPECT_EQ(nullptr, image.m_pImage) << c.name;
    EXPECT_EQ(0, image.m_Width) << c.name;
  }
}

TEST(BitmapIOPsd, ModesAndDepths) {
  CBitmapIO image;
  // 2x1 CMYK, 5 channels, raw: R = c*k/256 and the fifth channel is the alpha.
  std::string cmyk = PsdFile(5, 2, 1, 8, 4, "", 0,
                             std::string("\xFF\x80"
                                         "\x00\x40"
                                         "\x10\xFF"
                                         "\xFF\x80"
                                         "\x11\x22",
                                         10));
  ASSERT_TRUE(LoadBytes(image, cmyk));
  // The planes are read pairwise: the first pixel has c = FF, m = 00, y = 10 and k = FF. Division
  // by 256 truncates, giving red 254 and blue 15, not 255 and 16.
  EXPECT_EQ(Rgba(255 * 255 / 256, 0, 16 * 255 / 256, 0x11), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(0x80 * 0x80 / 256, 0x40 * 0x80 / 256, 0xFF * 0x80 / 256, 0x22), Pixel(image, 1, 0));

  // 16-bit grey, PackBits: a run of 3 components, then one literal; high bytes count.
  std::string grey16 = PsdFile(1, 2, 2, 16, 1, "", 1, std::string("\xFE\xAB\xCD\x00\x12\x34", 6));
  // 0xFE is -2 as a signed byte, and 1 - (-2) = 3 repeats of the two-byte component AB CD. The run
  // covers the first row and one pixel of the second; then 0x00 announces a single literal, 12 34.
  ASSERT_TRUE(LoadBytes(image, grey16, 99));
  EXPECT_EQ(Rgba(0xAB, 0xAB, 0xAB, 99), Pixel(image, 1, 0));
  EXPECT_EQ(Rgba(0x12, 0x12, 0x12, 99), Pixel(image, 1, 1));

  // Indexed: reds, then greens, then blues.
  std::string palette = std::string("\x10\x11\x20\x21\x30\x31", 6);
  // Six palette bytes make two colours, so index 1 picks the second byte of each pair: 11, 21, 31.
  std::string indexed = PsdFile(1, 2, 1, 8, 2, palette, 0, std::string("\x01\x00", 2));
  ASSERT_TRUE(LoadBytes(image, indexed));
  EXPECT_EQ(Rgba(0x11, 0x21, 0x31, 255), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(0x10, 0x20, 0x30, 255), Pixel(image, 1, 0));
}

TEST(BitmapIOPsd, RefusalsKeepOrDropTheImage) {
  CBitmapIO image;
  Set(image, 1, 1, Rgba(1, 2, 3, 4));
  std::string v2 = PsdFile(3, 1, 1, 8, 3, "", 0, "abc", 2);
  EXPECT_FALSE(LoadBytes(image, v2));
  // A wrong version is noticed before the old picture is touched. The cases further down get past
  // that point and end with no picture at all.
  ASSERT_NE(nullptr, image.m_pImage);
  EXPECT_EQ(Rgba(1, 2, 3, 4), Pixel(image, 0, 0));

  // The 16-bit index 01 00 is 256, one past the last of 768 / 3 = 256 colours. In the last case
  // offset 30 is the single colour byte, so the replacement covers it and three bytes of the
  // resource length, which then reads FF FF FF 04.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"index beyond the palette",
       PsdFile(1, 2, 1, 8, 2, std::string(6, '\x01'), 0, std::string("\x00\x02", 2))},
      {"16-bit index beyond",
       PsdFile(1, 1, 1, 16, 2, std::string(768, '\x01'), 0, std::string("\x01\x00", 2))},
      {"palette not in threes", PsdFile(1, 1, 1, 8, 2, std::string(4, '\x01'), 0, "x")},
      {"depth 1", PsdFile(1, 8, 1, 1, 0, "", 0, "x")},
      {"RGB with two channels", PsdFile(2, 1, 1, 8, 3, "", 0, "ab")},
      {"unknown mode", PsdFile(3, 1, 1, 8, 9, "", 0, "abc")},
      {"short data", PsdFile(3, 4, 4, 8, 3, "", 0, std::string(47, 'x'))},
      {"short runs", PsdFile(3, 64, 64, 8, 3, "", 1, std::string(20, '\x81'))},
      {"resource length beyond the file",
       PsdFile(3, 1, 1, 8, 3, std::string(1, 'x'), 0, "abc").replace(30, 4, "\x7F\xFF\xFF\xFF")},
  };
  for (const Case& c : cases) {
    // Set again for each case, because the one before has left the image empty.
    Set(image, 1, 1, Rgba(1, 2, 3, 4));
    EXPECT_FALSE(LoadBytes(image, c.bytes)) << c.name;
    EXPECT_EQ(nullptr, image.m_pImage) << c.name;
  }
}

TEST(BitmapIODds, Dxt1BlocksAndEdges) {
  // 5x5: four blocks; only the texels inside the image are written.
  std::string dds = DdsHeader(5, 5, "DXT1", 0x80000, 32);
  // Blocks run left to right, then down: this one covers columns and rows 0 to 3, the next column
  // 4, the third row 4 and the last only texel (4, 4). Four blocks of 8 bytes give the linear size
  // of 32.
  dds += Dxt1Block(0xF800, 0x001F, 0); // red
  dds += Dxt1Block(0xF800, 0x001F, 1); // blue
  dds += Dxt1Block(0xF800, 0x001F, 2); // 2/3 red
  // The first end point is smaller than the second, which is what selects the three-colour mode.
  dds += Dxt1Block(0x001F, 0xF800, 3); // three-colour mode: transparent
  CBitmapIO image;
  ASSERT_TRUE(LoadBytes(image, dds));
  ASSERT_EQ(5, image.m_Width);
  EXPECT_EQ(Rgba(248, 0, 0, 255), Pixel(image, 3, 3));
  EXPECT_EQ(Rgba(0, 0, 248, 255), Pixel(image, 4, 0));
  EXPECT_EQ(Rgba((2 * 248 + 1) / 3, 0, (248 + 1) / 3, 255), Pixel(image, 0, 4));
  // Index 3 gets alpha 0 but still carries a blended colour: red (2 * 248 + 1) / 3 = 165 and blue
  // 83.
  EXPECT_EQ(Rgba((0 + 2 * 248 + 1) / 3, 0, (248 + 1) / 3, 0), Pixel(image, 4, 4));

  // Three-colour mode: index 2 is the truncated average.
  std::string three = DdsHeader(4, 4, "DXT1", 0, 0) + Dxt1Block(0x0800, 0x1000, 2);
  ASSERT_TRUE(LoadBytes(image, three));
  // The end points have red 1 and 2, widened to 8 and 16, and their average is 12.
  EXPECT_EQ(Rgba(12, 0, 0, 255), Pixel(image, 2, 2));
}

TEST(BitmapIODds, AlphaBlocks) {
  CBitmapIO image;
  // DXT5 with a0 > a1: the eight-value palette; index 2 = (6*a0 + a1 + 3) / 7.
  std::string alpha8;
  alpha8 += static_cast<char>(200);
  alpha8 += static_cast<char>(60);
  // Sixteen indices of three bits, lowest bits first. The first three bytes form 0x492492, which
  // is 010 repeated eight times.
  alpha8 += std::string("\x92\x24\x49\x92\x24\x49", 6); // every index 2
  std::string dxt5 = DdsHeader(4, 4, "DXT5", 0, 0) + alpha8 + Dxt1Block(0xFFFF, 0x0000, 0);
  ASSERT_TRUE(LoadBytes(image, dxt5));
  // The alpha is 1263 / 7 = 180. White comes out as 248, 252, 248 because five-bit values are
  // multiplied by 8 and the six-bit green by 4.
  EXPECT_EQ(Rgba(248, 252, 248, (6 * 200 + 60 + 3) / 7), Pixel(image, 1, 1));

  // a0 <= a1: six values, then 0 and 255; index 7 everywhere.
  std::string alpha6 = std::string("\x10\x20", 2) + std::string(6, '\xFF');
  ASSERT_TRUE(LoadBytes(image, DdsHeader(4, 4, "DXT5", 0, 0) + alpha6 + Dxt1Block(0xFFFF, 0, 0)));
  EXPECT_EQ(255, image.m_pImage[3]);

  // DXT3 nibbles, texel 0 in the low bits.
  std::string explicitAlpha = std::string("\x21", 1) + std::string(7, '\0');
  ASSERT_TRUE(LoadBytes(image, DdsHeader(4, 4, "DXT3", 0, 0) + explicitAlpha + Dxt1Block(0xFFFF, 0, 0)));
  // The byte 0x21 holds 1 for texel 0 and 2 for texel 1. Each nibble is repeated in both halves of
  // the byte, so 1 becomes 0x11.
  EXPECT_EQ(0x11, image.m_pImage[3]);
  EXPECT_EQ(0x22, image.m_pImage[7]);

  // DXT4 is un-premultiplied, clamping where the colour exceeds the alpha.
  std::string premultiplied = DdsHeader(4, 4, "DXT4", 0, 0) + alpha8 + Dxt1Block(0xFFFF, 0x0841, 1);
  ASSERT_TRUE(LoadBytes(image, premultiplied));
  int a = (6 * 200 + 60 + 3) / 7;
  // 0x0841 is 8 in each channel once widened, and 8 * 256 / 180 gives 11.
  EXPECT_EQ(Rgba(8 * 256 / a, 8 * 256 / a, 8 * 256 / a, a), Pixel(image, 0, 0));
  // Index 0 selects white: 248 * 256 / 180 is 352, which has to be held at 255 instead of wrapping
  // round in a byte.
  ASSERT_TRUE(LoadBytes(image, DdsHeader(4, 4, "DXT4", 0, 0) + alpha8 + Dxt1Block(0xFFFF, 0x0841, 0)));
  EXPECT_EQ(Rgba(255, 255, 255, a), Pixel(image, 0, 0));
}

TEST(BitmapIODds, UncompressedMasks) {
  const uint32_t masks565[4] = {0xF800, 0x07E0, 0x001F, 0};
  std::string rgb565 = DdsHeader(2, 1, nullptr, 0, 0, 0x40, 16, masks565);
  Le16(rgb565, 0xF800);
  Le16(rgb565, 0x07FF);
  CBitmapIO image;
  // The 3 passed as alpha must not show up: without an alpha mask the pixels come out opaque.
  ASSERT_TRUE(LoadBytes(image, rgb565, 3));
  EXPECT_EQ(Rgba(248, 0, 0, 255), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(0, 252, 248, 255), Pixel(image, 1, 0));

  // A one-bit alpha widens to 0 or 255. The two pixels are opposites: 0x8000 is opaque black and
  // 0x7FFF is white with alpha 0.
  const uint32_t masks1555[4] = {0x7C00, 0x03E0, 0x001F, 0x8000};
  std::string argb1555 = DdsHeader(2, 1, nullptr, 0x8, 0, 0x41, 16, masks1555);
  Le16(argb1555, 0x8000);
  Le16(argb1555, 0x7FFF);
  ASSERT_TRUE(LoadBytes(image, argb1555));
  EXPECT_EQ(Rgba(0, 0, 0, 255), Pixel(image, 0, 0));
  EXPECT_EQ(Rgba(248, 248, 248, 0), Pixel(image, 1, 0));

  // Ten bits for each colour need reducing to eight, unlike the narrower masks above, which are
  // widened.
  const uint32_t masks2101010[4] = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
  std::string wide = DdsHeader(1, 1, nullptr, 0, 0, 0x41, 32, masks2101010);
  Le32(wide, 0xFFFFFFFF);
  ASSERT_TRUE(LoadBytes(image, wide));
  EXPECT_EQ(Rgba(255, 255, 255, 0xCC), Pixel(image, 0, 0));
}

TEST(BitmapIODds, RefusalsKeepOrDropTheImage) {
  CBitmapIO image;
  // These are refused from the header alone, so the picture already loaded survives.
  struct Header {
    const char* name;
    std::string bytes;
  } headers[] = {
      {"unknown code", DdsHeader(4, 4, "ATI2", 0, 0) + std::string(16, '\0')},
      {"zero width", DdsHeader(0, 4, "DXT1", 0, 0) + std::string(8, '\0')},
      {"too high", DdsHeader(4, 20000, "DXT1", 0, 0) + std::string(8, '\0')},
      {"odd pixel size", DdsHeader(1, 1, nullptr, 0, 0, 0x40, 12) + std::string(8, '\0')},
  };
  for (const Header& h : headers) {
    Set(image, 1, 1, Rgba(1, 2, 3, 4));
    EXPECT_FALSE(LoadBytes(image, h.bytes)) << h.name;
    EXPECT_EQ(Rgba(1, 2, 3, 4), Pixel(image, 0, 0)) << h.name;
  }
  // Here the header passes and the sizes or the data do not, by which time the old picture is
  // gone. An 8x8 DXT1 image needs 4 * 8 = 32 bytes but declares 8, and the DXT5 one needs 64 and
  // has 63.
  struct Data {
    const char* name;
    std::string bytes;
  } data[] = {
      {"linear size below the blocks", DdsHeader(8, 8, "DXT1", 0x80000, 8) + std::string(32, '\0')},
      {"pitch on a compressed image", DdsHeader(4, 4, "DXT1", 0x8, 0) + std::string(8, '\0')},
      {"short blocks", DdsHeader(8, 8, "DXT5", 0, 0) + std::string(63, '\0')},
      {"linear size beyond the file", DdsHeader(4, 4, "DXT1", 0x80000, 0x7FFFFFFF) + std::string(8, '\0')},
  };
  for (const Data& d : data) {
    Set(image, 1, 1, Rgba(1, 2, 3, 4));
    EXPECT_FALSE(LoadBytes(image, d.bytes)) << d.name;
    EXPECT_EQ(nullptr, image.m_pImage) << d.name;
  }
}

TEST(BitmapIODds, VolumesKeepTheLastSlice) {
  // A depth of 3 counts only together with the two caps values that mark a volume.
  std::string volume = DdsHeader(4, 4, "DXT1", 0, 0, 0x4, 0, nullptr, 3, 0x8, 0x200000);
  // Each slice is a single 4x4 block: red, green, then blue. The slices are decoded over one
  // another, so blue remains.
  volume += Dxt1Block(0xF800, 0, 0) + Dxt1Block(0x07E0, 0, 0) + Dxt1Block(0x001F, 0, 0);
  CBitmapIO image;
  ASSERT_TRUE(LoadBytes(image, volume));
  EXPECT_EQ(Rgba(0, 0, 248, 255), Pixel(image, 0, 0));
  // Without the volume flags only the first slice is read.
  std::string flat = DdsHeader(4, 4, "DXT1", 0, 0, 0x4, 0, nullptr, 3) + Dxt1Block(0xF800, 0, 0);
  // The depth is still 3 but only one block follows, so a reader that went by the depth alone
  // would run out of data.
  ASSERT_TRUE(LoadBytes(image, flat));
  EXPECT_EQ(Rgba(248, 0, 0, 255), Pixel(image, 0, 0));
}
