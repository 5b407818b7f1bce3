// Damaged and hostile input: every load either succeeds or leaves the image empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BitmapFixtures.h"

using namespace bitmaptest;

// Each encoded file is cut at roughly a hundred lengths and the prefix is loaded over an image
// that already holds one pixel. That old pixel separates the two ways of failing: a cut inside the
// header must leave it alone, while a later cut must leave the image emptied.
TEST(BitmapIODamaged, TruncatedFilesFailCleanly) {
  CBitmapIO source;
  Set(source, 20, 12, Pattern(20, 12));
  struct Case {
    const char* name;
    std::string bytes;
    bool truncationFails; // JPEG pads a cut-off scan with an end marker
    size_t header;        // a cut inside the header leaves the previous image
  } cases[] = {
      {"png", Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, true, -1); }), true,
       8},
      {"tga", Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveTGA(f); }), true, 18},
      {"dds",
       Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveDDS(f, CBitmapIO::DDS_DXT5); }),
       true, 128},
      {"jpeg", Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveJPEG(f, 80, -1); }), false,
       8},
  };
  for (const Case& c : cases) {
    const size_t size = c.bytes.size();
    // The step grows with the file, so a 970-byte file is cut every 11 bytes, and a file under 97
    // bytes would be cut at each length. The first cut is 0, the empty input. The full length is
    // never tried.
    for (size_t cut = 0; cut < size; cut += 1 + size / 97) {
      CBitmapIO image;
      Set(image, 1, 1, "abcd");
      std::string part = c.bytes.substr(0, cut);
      bool ok = LoadBytes(image, part);
      if (ok) {
        // Success is tolerated only where the case allows it, which is JPEG; the width must then
        // still be the declared 20.
        EXPECT_FALSE(c.truncationFails) << c.name << " cut at " << cut;
        EXPECT_EQ(20, image.m_Width) << c.name << " cut at " << cut;
        continue;
      }
      if (cut < c.header) {
        EXPECT_EQ(std::string("abcd"), Pixels(image)) << c.name << " cut at " << cut;
      } else {
        EXPECT_EQ(nullptr, image.m_pImage) << c.name << " cut at " << cut;
        EXPECT_EQ(0, image.m_Height) << c.name << " cut at " << cut;
      }
    }
  }
}

// Damages one byte at a time, always starting from a fresh copy of the file. Either outcome of the
// load is accepted, because a flip may land in pixel data and still decode; what matters is that
// the process survives and the image ends up in a consistent state.
TEST(BitmapIODamaged, FlippedBytesNeverCrash) {
  CBitmapIO source;
  Set(source, 9, 7, Pattern(9, 7));
  std::vector<std::string> files = {
      Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, false, 2); }),
      Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveJPEG(f, 70, 1); }),
      Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveDDS(f, CBitmapIO::DDS_DXT1); }),
  };
  for (const std::string& original : files) {
    for (size_t at = 0; at < original.size() && at < 400; at += 3) {
      std::string bytes = original;
      // 0xA5 has four bits set, so the byte always changes. Offsets run 0, 3, 6 and so on,
      // stopping at the end of the file or before 400.
      bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
      CBitmapIO image;
      if (!LoadBytes(image, bytes)) {
        EXPECT_TRUE(image.m_pImage == nullptr || at < 4);
      } else {
        EXPECT_GT(image.m_Width, 0);
        EXPECT_LE(image.m_Width, CBitmapIO::kMaxDimension);
      }
    }
  }
}

TEST(BitmapIODamaged, HugeDeclaredSizesAreRefused) {
  CBitmapIO source;
  Set(source, 4, 4, Pattern(4, 4));
  std::string png = Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, true, -1); });
  // IHDR width and height at 16 and 20 (the CRC no longer matches, which libpng also refuses).
  std::string wide = png;
  // The width is big-endian, so setting its second byte turns 4 into 0x00010004, which is 65540.
  wide[17] = '\x01';
  CBitmapIO image;
  EXPECT_FALSE(LoadBytes(image, wide));
  EXPECT_EQ(nullptr, image.m_pImage);

  std::string dds =
      Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveDDS(f, CBitmapIO::DDS_DXT1); });
  dds[12] = '\0';
  dds[13] = '\x80'; // height 32768
  EXPECT_FALSE(LoadBytes(image, dds));

  std::string tga = Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveTGA(f); });
  // The header now promises 32767 * 4 * 4 bytes of pixels while the file carries 64.
  tga[12] = '\xFF';
  tga[13] = '\x7F'; // width 32767
  EXPECT_FALSE(LoadBytes(image, tga));

  // A baseline JPEG declaring 10000 x 10000 pixels in a few hundred bytes.
  std::string jpeg = Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SaveJPEG(f, 80, -1); });
  // Loading the unedited file first shows that the later refusal comes from the edited size alone.
  // It also puts a picture into the image, so the null check at the end proves that the failed
  // load dropped it.
  ASSERT_TRUE(LoadBytes(image, jpeg));
  const std::size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(std::string::npos, frame);
  // After the two marker bytes come a two-byte length and one precision byte, which puts the
  // height at offset 5 and the width at 7, both big-endian. 0x2710 is 10000.
  jpeg.replace(frame + 5, 4, "\x27\x10\x27\x10");
  EXPECT_FALSE(LoadBytes(image, jpeg));
  EXPECT_EQ(nullptr, image.m_pImage);
}

namespace {

// Builds one JPEG marker segment. The big-endian length counts its own two bytes but not the
// marker, so a 14-byte body gives 16, stored as 00 10. Two bytes hold the length, so a body may
// not exceed 65533 bytes.
std::string Segment(unsigned char marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                     static_cast<char>(length & 0xFF)} +
         body;
}

// A grey JPEG of the given frame type whose one scan holds a few zero bytes.
std::string FewBytesJpeg(unsigned char frame, int width, int height) {
  // The explicit lengths here and below are needed because the literals contain zero bytes, at
  // which a plain C string would end.
  const std::string app0("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
  std::string dc("\0", 1);
  // The sixteen count bytes say there is one code, of length 1, and its symbol is 0, meaning no
  // change in DC. Every zero bit in the scan therefore decodes as one complete block.
  dc += std::string("\x01", 1) + std::string(15, '\0') + std::string("\0", 1); // one 1-bit code
  const std::string sof{8,
                        static_cast<char>(height >> 8),
                        static_cast<char>(height & 0xFF),
                        static_cast<char>(width >> 8),
                        static_cast<char>(width & 0xFF),
                        1,
                        1,
                        0x11,
                        0};
  // Progressive: the first DC scan; otherwise the whole spectrum.
  const std::string sos =
      frame == 0xC2 ? std::string("\x01\x01\x00\x00\x00\x00", 6) : std::string("\x01\x01\x00\x00\x3F\x00", 6);
  // The tables must precede the scan that uses them. The scan data is 32 zero bytes, so it offers
  // 256 bits, enough for 256 blocks of the first DC scan.
  return std::string("\xFF\xD8", 2) + Segment(0xE0, app0) +
         Segment(0xDB, std::string(1, '\0') + std::string(64, '\x01')) + Segment(0xC4, dc) +
         Segment(frame, sof) + Segment(0xDA, sos) + std::string(32, '\0') + "\xFF\xD9";
}

} // namespace

TEST(BitmapIODamaged, JpegCodingsWithoutBitsForTheirBlocksAreRefused) {
  // 62500 blocks in about 200 bytes: a progressive scan needs a bit a block,
  // and arithmetic coding is not taken at all.
  const struct {
    const char* what;
    unsigned char frame;
  } cases[] = {{"progressive", 0xC2}, {"arithmetic", 0xC9}, {"progressive arithmetic", 0xCA}};
  for (const auto& c : cases) {
    CBitmapIO image;
    EXPECT_FALSE(LoadBytes(image, FewBytesJpeg(c.frame, 2000, 2000))) << c.what;
    EXPECT_EQ(nullptr, image.m_pImage) << c.what;
  }
  // As many blocks as the scan has bits.
  CBitmapIO small;
  // 128 / 8 is 16, and 16 * 16 blocks is 256, exactly the bits in 32 bytes. This pins the limit
  // from the accepting side, so a stricter check would fail here.
  ASSERT_TRUE(LoadBytes(small, FewBytesJpeg(0xC2, 128, 128)));
  EXPECT_EQ(128, small.m_Width);

  // A real progressive picture of plain colour loads.
  REQUIRE_CONVERT();
  mwtest::TempDir dir;
  // Flat grey compresses about as far as a real encoder can take it, which makes this the
  // likeliest genuine file to be refused by mistake.
  ASSERT_TRUE(
      Convert({"-size", "1024x768", "xc:gray", "-quality", "5", "-interlace", "JPEG", dir.File("p.jpg")}));
  CBitmapIO progressive;
  ASSERT_TRUE(LoadBytes(progressive, mwtest::ReadFile(dir.File("p.jpg"))));
  EXPECT_EQ(768, progressive.m_Height);
}

TEST(BitmapIODamaged, ColourPngIsNoMask) {
  CBitmapIO source;
  Set(source, 2, 2, Pattern(2, 2));
  std::string rgb = Saved(source, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, false, -1); });
  // The pixels must be copied before the next load, since its failure empties the image. The copy
  // serves again below because both images start from the same pattern.
  std::string before = Pixels(source);
  EXPECT_FALSE(LoadBytes(source, rgb, 255, true));
  EXPECT_EQ(nullptr, source.m_pImage);

  CBitmapIO grey;
  Set(grey, 2, 2, Pattern(2, 2));
  std::string mask = Saved(grey, [](CBitmapIO& i, CBitmapIO::CFile& f) { return i.SavePNG(f, false, 0); });
  // A mask load needs an image already in place: the grey values go into its alpha while red,
  // green and blue stay. The mask was written from component 0, so each old red value is expected
  // back as alpha.
  ASSERT_TRUE(LoadBytes(grey, mask, 255, true));
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(before.substr(p * 4, 3), Pixels(grey).substr(p * 4, 3)) << p;
    EXPECT_EQ(before[p * 4], static_cast<char>(grey.m_pImage[p * 4 + 3])) << p;
  }
}
