// Writers, checked byte by byte and through the readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BitmapFixtures.h"

using namespace bitmaptest;

namespace {

// Saves through the overload that allocates its own buffer. The caller owns that buffer and has to
// release it with free, so the bytes are copied into a string first.
std::string SavedDds(CBitmapIO& image, CBitmapIO::EDDSFormat format) {
  unsigned char* data = nullptr;
  long size = 0;
  EXPECT_TRUE(image.SaveDDS(data, size, format));
  std::string bytes(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  std::free(data);
  return bytes;
}

// Reads four bytes as a little-endian number, starting from the highest, so 10 00 00 00 gives 16.
// The cast to unsigned char keeps bytes above 0x7F from being sign-extended and spoiling the upper
// bits.
uint32_t Le32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Returns w * h copies of one texel in red, green, blue, alpha order, the layout that Set takes.
std::string Solid(int w, int h, int r, int g, int b, int a) {
  std::string pixels;
  for (int i = 0; i < w * h; ++i)
    pixels +=
        std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
  return pixels;
}

} // namespace

TEST(BitmapIOWrite, TgaLayout) {
  CBitmapIO image;
  Set(image, 1, 1, std::string("\x11\x22\x33\x44", 4));
  unsigned char* data = nullptr;
  long size = 0;
  ASSERT_TRUE(image.SaveTGA(data, size));
  ASSERT_EQ(22, size);
  std::string bytes(reinterpret_cast<char*>(data), 22);
  std::free(data);
  // Type 2 is uncompressed true colour, the 1s at bytes 12 and 14 are width and height, and 0x20
  // is 32 bits a pixel. The pixel 11 22 33 44 is stored blue first, so it appears as 33 22 11 44.
  EXPECT_EQ(std::string("\0\0\x02\0\0\0\x04\0\0\0\0\0\x01\0\x01\0\x20\0\x33\x22\x11\x44", 22), bytes);

  // The top row is all 1s and the bottom row all 9s. The file stores the bottom row first, so a 9
  // follows the 18-byte header and the top row starts 8 bytes later.
  Set(image, 2, 2, Solid(2, 1, 1, 1, 1, 1) + Solid(2, 1, 9, 9, 9, 9));
  bytes = Saved(image, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveTGA(f); });
  ASSERT_EQ(18u + 16u, bytes.size());
  EXPECT_EQ(9, bytes[18]);
  EXPECT_EQ(1, bytes[18 + 8]);
}

TEST(BitmapIOWrite, LosslessWritersRoundTrip) {
  const int w = 13, h = 9;
  std::string pixels = Pattern(w, h);
  CBitmapIO image;
  Set(image, w, h, pixels);

  std::string tga = Saved(image, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveTGA(f); });
  std::string png = Saved(image, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, true, -1); });
  std::string rgb = Saved(image, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, false, -1); });
  std::string green = Saved(image, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, false, 1); });

  for (const std::string* file : {&tga, &png}) {
    CBitmapIO back;
    ASSERT_TRUE(LoadBytes(back, *file));
    EXPECT_EQ(pixels, Pixels(back));
  }
  CBitmapIO back;
  // A file without alpha takes its alpha from the third argument, here 5. Colour must still match
  // exactly.
  ASSERT_TRUE(LoadBytes(back, rgb, 5));
  EXPECT_EQ(0, MaxDifference(back, pixels, 0));
  EXPECT_EQ(5, back.m_pImage[3]);
  ASSERT_TRUE(LoadBytes(back, green, 5));
  // Byte 25 of a PNG is the colour type: 8 signature bytes, 8 for the chunk length and name, 8 for
  // width and height, and 1 for the bit depth come before it. 6 is colour with alpha and 0 is
  // grey.
  EXPECT_EQ(6, png[25]);
  EXPECT_EQ(0, green[25]);
  // The grey file was made from component 1, so the source's green has to come back in the red
  // channel.
  for (int i = 0; i < w * h; ++i)
    EXPECT_EQ(static_cast<unsigned char>(pixels[i * 4 + 1]), back.m_pImage[i * 4]) << i;
}

TEST(BitmapIOWrite, JpegRoundTripsClosely) {
  const int w = 16, h = 16;
  std::string pixels(w * h * 4, 0);
  // Red climbs from 100 to 160 across and green from 80 to 140 down, slopes gentle enough for JPEG
  // to keep within the tolerance. Alpha counts 0 to 255, one value per pixel.
  for (int i = 0; i < w * h; ++i) {
    pixels[i * 4] = static_cast<char>(100 + i % 16 * 4);
    pixels[i * 4 + 1] = static_cast<char>(80 + i / 16 * 4);
    pixels[i * 4 + 2] = static_cast<char>(60);
    pixels[i * 4 + 3] = static_cast<char>(i);
  }
  CBitmapIO image;
  Set(image, w, h, pixels);
  unsigned char* data = nullptr;
  long size = 0;
  ASSERT_TRUE(image.SaveJPEG(data, size, 95, -1));
  std::string colour(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  std::free(data);
  // Component 3 writes the alpha channel as a grey picture. The call overwrites data and size, so
  // the first buffer has to be freed before it.
  ASSERT_TRUE(image.SaveJPEG(data, size, 95, 3));
  std::string alphaGrey(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  std::free(data);

  EXPECT_EQ(CBitmapIO::FORMAT_JPEG,
            CBitmapIO::DetermineFormat(colour.data(), static_cast<long>(colour.size())));
  CBitmapIO back;
  ASSERT_TRUE(LoadBytes(back, colour, 1));
  for (int ch = 0; ch < 3; ++ch)
    EXPECT_LE(MaxDifference(back, pixels, ch), 10) << ch;
  EXPECT_EQ(1, back.m_pImage[3]);
  ASSERT_TRUE(LoadBytes(back, alphaGrey));
  // Steps of 17 walk the diagonal of the 16 x 16 picture, from 0 to 255 in sixteen samples.
  for (int i = 0; i < w * h; i += 17)
    EXPECT_NEAR(i, back.m_pImage[i * 4], 10) << i;
}

TEST(BitmapIOWrite, DdsLayoutAndBlocks) {
  CBitmapIO image;
  // 8 x 4 texels make two blocks of 8 bytes after the 128-byte header. Pure red packs into 5:6:5
  // bits as 0xF800, stored low byte first, which is where the 00 F8 pairs below come from.
  Set(image, 8, 4, Solid(8, 4, 255, 0, 0, 255));
  std::string dds = SavedDds(image, CBitmapIO::DDS_DXT1);
  ASSERT_EQ(128u + 16u, dds.size());
  EXPECT_EQ("DDS ", dds.substr(0, 4));
  EXPECT_EQ(124u, Le32At(dds, 4));
  EXPECT_EQ(0x80000u, Le32At(dds, 8));
  // Height comes before width in the header. The field at 20 is the byte size of the block data, 2
  // * 8.
  EXPECT_EQ(4u, Le32At(dds, 12));
  EXPECT_EQ(8u, Le32At(dds, 16));
  EXPECT_EQ(16u, Le32At(dds, 20));
  EXPECT_EQ(1u, Le32At(dds, 28));
  EXPECT_EQ(32u, Le32At(dds, 76));
  EXPECT_EQ(0x1004u, Le32At(dds, 80));
  EXPECT_EQ("DXT1", dds.substr(84, 4));
  // One colour: equal end points, every index 0.
  EXPECT_EQ(std::string("\x00\xF8\x00\xF8\0\0\0\0", 8), dds.substr(128, 8));

  // One transparent texel: the smaller end point first and index 3 for it.
  std::string pixels = Solid(4, 4, 255, 255, 255, 255);
  // Texel 5 is column 1 of row 1. Texel 0 becomes black so that the block also holds two different
  // opaque colours.
  pixels[4 * 5 + 3] = 0;
  pixels[0] = pixels[1] = pixels[2] = 0;
  Set(image, 4, 4, pixels);
  dds = SavedDds(image, CBitmapIO::DDS_DXT1);
  unsigned c0 = static_cast<unsigned char>(dds[128]) | static_cast<unsigned char>(dds[129]) << 8;
  unsigned c1 = static_cast<unsigned char>(dds[130]) | static_cast<unsigned char>(dds[131]) << 8;
  // The order of the end points selects the DXT1 mode: only with the first not above the second
  // does index 3 mean transparent.
  EXPECT_LE(c0, c1);
  uint32_t indices = Le32At(dds, 132);
  // Each texel takes two bits from the low end, so texel 5 sits at bits 10 and 11.
  EXPECT_EQ(3u, (indices >> 10) & 3);
  CBitmapIO back;
  ASSERT_TRUE(LoadBytes(back, dds));
  EXPECT_EQ(0, back.m_pImage[4 * 5 + 3]);
  EXPECT_EQ(255, back.m_pImage[4 * 6 + 3]);
  EXPECT_EQ(0, back.m_pImage[0]);
  // White keeps five bits of red, 31, and the reader widens it by shifting: 31 * 8 is 248, not
  // 255.
  EXPECT_EQ(248, back.m_pImage[4 * 6]);

  // Explicit alpha: the top nibbles, texel 0 low.
  pixels = Solid(4, 4, 10, 20, 30, 0);
  for (int k = 0; k < 16; ++k)
    pixels[k * 4 + 3] = static_cast<char>(0x10 * (k + 1));
  // The loop gives alpha 0x10, 0x20 and so on, but for the last texel 0x10 * 16 is 0x100, which
  // wraps to 0. That texel is therefore replaced by one with alpha 0xF0.
  Set(image, 4, 4, pixels.substr(0, 15 * 4) + std::string("\0\0\0\xF0", 4));
  dds = SavedDds(image, CBitmapIO::DDS_DXT3);
  // Texel 0 has nibble 1 and texel 1 has nibble 2. With the first in the low half, the byte is
  // 0x21.
  EXPECT_EQ(0x21, static_cast<unsigned char>(dds[128]));
  EXPECT_EQ("DXT3", dds.substr(84, 4));
  EXPECT_EQ(16u, Le32At(dds, 20));
}

TEST(BitmapIOWrite, DdsRoundTripsEveryFormat) {
  // 6x5: partial blocks at both edges.
  const int w = 6, h = 5;
  std::string pixels(w * h * 4, 0);
  for (int i = 0; i < w * h; ++i) {
    // The values change between columns 2 and 3, inside the left-hand blocks, so those must carry
    // two colours and two alphas while the right-hand blocks are uniform.
    pixels[i * 4] = static_cast<char>(200);
    pixels[i * 4 + 1] = static_cast<char>(100);
    pixels[i * 4 + 2] = static_cast<char>(i % w < 3 ? 40 : 200);
    pixels[i * 4 + 3] = static_cast<char>(i % w < 3 ? 255 : 160);
  }
  CBitmapIO image;
  Set(image, w, h, pixels);
  // The alpha limits follow from each format. DXT1 has one alpha bit, so 160 may come back as 255,
  // which is 95 off. DXT2 and DXT3 store four bits, in steps of 255 / 15 = 17. DXT4 and DXT5 can
  // keep both alphas exactly as end points.
  struct Case {
    CBitmapIO::EDDSFormat format;
    int colourTolerance;
    int alphaTolerance;
  } cases[] = {// DXT2 widens the quantised alpha back into the colour.
               {CBitmapIO::DDS_DXT1, 8, 95},
               {CBitmapIO::DDS_DXT2, 24, 17},
               {CBitmapIO::DDS_DXT3, 8, 17},
               {CBitmapIO::DDS_DXT4, 10, 0},
               {CBitmapIO::DDS_DXT5, 8, 0}};
  for (const Case& c : cases) {
    std::string dds = SavedDds(image, c.format);
    // Sizes round up to whole blocks, so 6 x 5 takes 2 x 2 blocks: 32 bytes for DXT1 and 64 for
    // the others.
    size_t blocks = 2 * 2 * (c.format == CBitmapIO::DDS_DXT1 ? 8 : 16);
    ASSERT_EQ(128 + blocks, dds.size()) << c.format;
    EXPECT_EQ(blocks, Le32At(dds, 20)) << c.format;
    CBitmapIO back;
    ASSERT_TRUE(LoadBytes(back, dds)) << c.format;
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_LE(MaxDifference(back, pixels, ch), c.colourTolerance) << c.format << " channel " << ch;
    EXPECT_LE(MaxDifference(back, pixels, 3), c.alphaTolerance) << c.format;
  }
  // The odd starting values show that a refused format resets both outputs rather than leaving
  // them untouched. The pointer is never dereferenced.
  unsigned char* data = reinterpret_cast<unsigned char*>(1);
  long size = 7;
  EXPECT_FALSE(image.SaveDDS(data, size, static_cast<CBitmapIO::EDDSFormat>(5)));
  EXPECT_EQ(nullptr, data);
  EXPECT_EQ(0, size);
}

TEST(BitmapIOWrite, SaveDispatchesByFormat) {
  CBitmapIO image;
  Set(image, 3, 2, Pattern(3, 2));
  struct Case {
    CBitmapIO::EFormats format;
    int component;
    bool ok;
    CBitmapIO::EFormats detected;
  } cases[] = {
      {CBitmapIO::FORMAT_PNG, -1, true, CBitmapIO::FORMAT_PNG},
      {CBitmapIO::FORMAT_TGA, 0, true, CBitmapIO::FORMAT_TGA},
      {CBitmapIO::FORMAT_JPEG, -1, true, CBitmapIO::FORMAT_JPEG},
      {CBitmapIO::FORMAT_DDS, 0, true, CBitmapIO::FORMAT_DDS},
      {CBitmapIO::FORMAT_PSD, 0, false, CBitmapIO::FORMAT_UNKNOWN},
      {CBitmapIO::FORMAT_J2K, 0, false, CBitmapIO::FORMAT_UNKNOWN},
  };
  for (const Case& c : cases) {
    CBitmapIO::CMemoryFile file;
    CBitmapIO::CSaveOptions options = {c.format, 90, CBitmapIO::DDS_DXT5, c.component};
    EXPECT_EQ(c.ok, image.Save(file, options)) << c.format;
    if (!c.ok) {
      // A refused format must write nothing at all, so there is no buffer to detach or free.
      EXPECT_EQ(0, file.GetSize());
      continue;
    }
    long size = 0;
    // Detach hands the buffer over to the caller, which frees it below.
    unsigned char* data = file.Detach(size);
    EXPECT_EQ(c.detected, CBitmapIO::DetermineFormat(data, size)) << c.format;
    if (c.format == CBitmapIO::FORMAT_PNG) {
      // Component -1 keeps every channel, so the PNG written through Save has alpha.
      EXPECT_EQ(6, data[25]);
    }
    std::free(data);
  }
}

// All four writers must turn a refused write into false. The same file can serve each of them
// because nothing is ever stored in it.
TEST(BitmapIOWrite, WritersReportShortWrites) {
  CBitmapIO image;
  Set(image, 8, 8, Pattern(8, 8));
  char block[16];
  // A view of caller memory takes no writes.
  CBitmapIO::CMemoryFile readOnly(block, sizeof(block));
  EXPECT_FALSE(image.SaveTGA(readOnly));
  EXPECT_FALSE(image.SaveDDS(readOnly, CBitmapIO::DDS_DXT1));
  EXPECT_FALSE(image.SaveJPEG(readOnly, 80, -1));
  EXPECT_FALSE(image.SavePNG(readOnly, true, -1));
}

TEST(BitmapIOWrite, MemoryFileZeroesSkippedBytes) {
  CBitmapIO::CMemoryFile file;
  char a = 'a', b = 'b';
  file.Write(&a, 1);
  // Seeking past the end leaves a gap at bytes 1 to 3. The next write extends the file to 5 bytes,
  // and the gap must read as zeros rather than as whatever the allocation held.
  file.Seek(4, 0);
  EXPECT_EQ(1, file.Write(&b, 1));
  long size = 0;
  unsigned char* data = file.Detach(size);
  EXPECT_EQ(5, size);
  EXPECT_EQ(0, std::memcmp("a\0\0\0b", data, 5));
  std::free(data);
}

TEST(BitmapIOWrite, StdioStreams) {
  CBitmapIO image;
  Set(image, 4, 4, Pattern(4, 4));
  FILE* stream = std::tmpfile();
  ASSERT_NE(nullptr, stream);
  ASSERT_TRUE(image.SavePNG(stream, true, -1));
  // Saving leaves the stream at the end of the data. There is no second rewind before Load, so
  // detecting the format has to put the position back where it found it.
  std::rewind(stream);
  EXPECT_EQ(CBitmapIO::FORMAT_PNG, CBitmapIO::DetermineFormat(stream));
  CBitmapIO back;
  ASSERT_TRUE(back.Load(stream));
  EXPECT_EQ(Pixels(image), Pixels(back));
  std::fclose(stream);
}

TEST(BitmapIOFormats, ExtensionsAndSignatures) {
  EXPECT_STREQ("j2k", CBitmapIO::GetFormatExtension(CBitmapIO::FORMAT_J2K));
  EXPECT_STREQ("psd", CBitmapIO::GetFormatExtension(CBitmapIO::FORMAT_PSD));
  // A value outside the enumeration gives null instead of reading past a table.
  EXPECT_EQ(nullptr, CBitmapIO::GetFormatExtension(static_cast<CBitmapIO::EFormats>(9)));
  EXPECT_EQ(CBitmapIO::FORMAT_DDS, CBitmapIO::GetFormatByExtension("dds"));
  // The lookup is case-sensitive, and a null extension counts as unknown.
  EXPECT_EQ(CBitmapIO::FORMAT_UNKNOWN, CBitmapIO::GetFormatByExtension("PNG"));
  EXPECT_EQ(CBitmapIO::FORMAT_UNKNOWN, CBitmapIO::GetFormatByExtension(nullptr));

  // The twelve-byte signature that opens a JPEG 2000 file; the length is explicit because it
  // starts with zeros. The format is recognised, yet loading it fails.
  std::string j2k("\0\0\0\x0CjP  \r\n\x87\n", 12);
  EXPECT_EQ(CBitmapIO::FORMAT_J2K, CBitmapIO::DetermineFormat(j2k.data(), static_cast<long>(j2k.size())));
  CBitmapIO image;
  EXPECT_FALSE(LoadBytes(image, j2k));
  // Three bytes are too few for the four-character DDS signature.
  EXPECT_EQ(CBitmapIO::FORMAT_UNKNOWN, CBitmapIO::DetermineFormat("DDS", 3));
}
