/*
 * Checks the image loader from the choice of a decoder by file extension to the pixels or error
 * text that result. PVR files are assembled in memory by Pvr, PNG and JPEG files are mostly
 * written by ImageMagick, and PGF files are stored fixtures whose pixels follow a formula. Each
 * format also gets cut, altered or oversized input, which must fail with a message naming the
 * file. Most tests go through the fixture's Decode; a few call the loader directly to look at
 * decoder choice, stream position or loading from disk.
 */
#include "ImagingFixture.h"

#include <Tessera/Imaging/ImageFormatDecoderPGF.h>
#include <Tessera/Imaging/ImageFormatDecoderPVR.h>
#include <Tessera/Imaging/ImageFormatDecoderSTBI.h>

#include <gtest/gtest.h>

using imgtest::PutLE;
using tsr::Color;
using tsr::PointT;

namespace {

// The header is eleven four-byte fields, a tag that must have four characters and a last number:
// 44 + 4 + 4 = 52 bytes. Height comes before width. headerSize changes only the declared number,
// not the bytes written.
std::string Pvr(uint32_t width, uint32_t height, uint32_t flags, uint32_t alphaMask, const std::string& data,
                const char* tag = "PVR!", uint32_t headerSize = 52) {
  std::string h;
  for (uint32_t v :
       {headerSize, height, width, 0u, flags, static_cast<uint32_t>(data.size()), 0u, 0u, 0u, 0u, alphaMask})
    PutLE(h, v);
  h += tag;
  PutLE(h, 1);
  return h + data;
}

TEST(ImageLoaderTest, DecoderIsChosenByExtension) {
  auto& loader = tsr::ImageLoader::Instance();
  // Decoders are shared instances, so comparing addresses tells which one was chosen; the case of
  // the extension makes no difference.
  EXPECT_EQ(&loader.FindDecoder(L"dir.x/Photo.PNG"), &tsr::impl::ImageFormatDecoderSTBI::Instance());
  EXPECT_EQ(&loader.FindDecoder(L"a.JpEg"), &tsr::impl::ImageFormatDecoderSTBI::Instance());
  EXPECT_EQ(&loader.FindDecoder(L"a.pgf"), &tsr::impl::ImageFormatDecoderPGF::Instance());
  EXPECT_EQ(&loader.FindDecoder(L"a.Pvr"), &tsr::impl::ImageFormatDecoderPVR::Instance());
  // The message quotes the extension as written, case included.
  EXPECT_EQ(imgtest::ErrorOf([&] { loader.FindDecoder(L"gfx/photo.Tga"); }),
            "No decoder for image format \"Tga\".");
  // A dot in a directory name does not start an extension.
  EXPECT_EQ(imgtest::ErrorOf([&] { loader.FindDecoder(L"gfx.d/photo"); }),
            "Image files without extensions are not supported. File name: gfx.d/photo");
  // The final period belongs to the file name, not to the message; a name that ends in a dot
  // counts as having no extension.
  EXPECT_EQ(imgtest::ErrorOf([&] { loader.FindDecoder(L"photo."); }),
            "Image files without extensions are not supported. File name: photo.");
}

TEST(ImageLoaderTest, PngAndJpegThroughImageMagick) {
  // A missing tool fails the test instead of skipping it, so the lost coverage is noticed.
  if (!imgtest::HasConvert())
    GTEST_FAIL() << "ImageMagick convert is missing";
  mwtest::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* file;
    tsr::e_PixelType type;
  };
  // The -type option decides which channels convert writes, and the loaded pixel type follows
  // them: grey with alpha stays at two channels instead of growing to RGBA8.
  const Case cases[] = {
      {{"-size", "6x4", "xc:#FF8000", "-type", "TrueColor"}, "rgb.png", tsr::e_PixelType_RGB8},
      {{"-size", "6x4", "xc:#FF800080", "-type", "TrueColorAlpha"}, "rgba.png", tsr::e_PixelType_RGBA8},
      {{"-size", "6x4", "xc:gray(40)", "-type", "Grayscale"}, "grey.png", tsr::e_PixelType_Luminance},
      {{"-size", "6x4", "xc:gray(40)", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%",
        "+channel", "-type", "GrayscaleAlpha"},
       "greya.png",
       tsr::e_PixelType_LuminanceAlpha},
      {{"-size", "9x7", "xc:#FF8000"}, "rgb.jpg", tsr::e_PixelType_RGB8},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(dir.File(c.file));
    ASSERT_TRUE(imgtest::RunConvert(args)) << c.file;
    auto image = imgtest::Decode(mwtest::ReadFile(dir.File(c.file)), tsr::CharConv::U8ToW(c.file));
    EXPECT_EQ(image->GetPixelType(), c.type) << c.file;
    EXPECT_EQ(image->GetImageName(), tsr::CharConv::U8ToW(c.file));
  }
  auto rgba = imgtest::Decode(mwtest::ReadFile(dir.File("rgba.png")), L"rgba.png");
  // The last pixel of 6x4; #FF800080 is red 255, green 128, blue 0, alpha 128.
  EXPECT_EQ(rgba->GetPixelColor(PointT<int>(5, 3)), Color(255, 128, 0, 128));
  auto jpg = imgtest::Decode(mwtest::ReadFile(dir.File("rgb.jpg")), L"x.jpg");
  EXPECT_EQ(jpg->GetWidth(), 9);
  EXPECT_EQ(jpg->GetHeight(), 7);
  // JPEG is lossy, so green may be a few steps off.
  EXPECT_NEAR(jpg->GetPixelColor(PointT<int>(4, 4)).g, 128, 4);

  const std::string png = mwtest::ReadFile(dir.File("rgb.png"));
  // Signature and header chunk take 8 + 25 = 33 bytes, so the cut falls seven bytes into the next
  // chunk.
  const std::string error = imgtest::ErrorOf([&] { imgtest::Decode(png.substr(0, 40), L"cut.png"); });
  EXPECT_EQ(error.rfind("Failed to load image \"cut.png\". Reason: ", 0), 0u) << error;
}

TEST(ImageLoaderTest, StbiRefusesHugeDeclaredSizes) {
  // A PNG header declaring 20000 x 10 pixels, with nothing behind it.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // Length, type, 13 bytes of data and a zero checksum, 25 bytes in all; the width bytes 0x4E 0x20
  // make 20000.
  const unsigned char ihdr[] = {0, 0, 0,  13, 'I', 'H', 'D', 'R', 0, 0, 0x4E, 0x20, 0,
                                0, 0, 10, 8,  2,   0,   0,   0,   0, 0, 0,    0};
  png.append(reinterpret_cast<const char*>(ihdr), sizeof(ihdr));
  const std::string error = imgtest::ErrorOf([&] { imgtest::Decode(png, L"huge.png"); });
  EXPECT_EQ(error.rfind("Failed to load image \"huge.png\"", 0), 0u) << error;
}

TEST(ImageLoaderTest, PvrKeepsBlocksCompressed) {
  struct Case {
    uint32_t width, height, flags, alphaMask;
    tsr::e_PixelType type;
    uint32_t size;
  };
  // The size is that of one level: 256x256 at 4 bits a pixel is 32768 bytes, and 100x100 in DXT5
  // is 25 * 25 blocks of 16 bytes, 10000. A nonzero alpha mask selects the RGBA variant of a PVR
  // type, and 0x8019 must give the same type as 0x19.
  const Case cases[] = {
      {256, 256, 0x19, 0, tsr::e_PixelType_PVR4_RGB, 32768},
      {256, 256, 0x19, 0xFF, tsr::e_PixelType_PVR4_RGBA, 32768},
      {256, 256, 0x8019, 0, tsr::e_PixelType_PVR4_RGB, 32768},
      {16, 8, 0x18, 0, tsr::e_PixelType_PVR2_RGB, 32},
      {16, 8, 0x18, 1, tsr::e_PixelType_PVR2_RGBA, 32},
      {100, 100, 0x24, 0, tsr::e_PixelType_DXT5, 10000},
      {8, 4, 0x20, 0, tsr::e_PixelType_DXT1, 16},
      {8, 4, 0x22, 0, tsr::e_PixelType_DXT3, 32},
      {3, 2, 0x10, 0, tsr::e_PixelType_RGBA4, 12},
      {16, 3, 0x7C, 0, tsr::e_PixelType_BW1, 6},
  };
  for (const Case& c : cases) {
    std::string data(c.size, '\0');
    // Steps of 7 run through 256 different values before repeating, so bytes moved by less than
    // that show up.
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<char>(i * 7);
    auto image = imgtest::Decode(Pvr(c.width, c.height, c.flags, c.alphaMask, data), L"tex.pvr");
    EXPECT_EQ(image->GetPixelType(), c.type) << c.flags;
    EXPECT_EQ(image->GetWidth(), static_cast<int>(c.width));
    EXPECT_EQ(image->GetHeight(), static_cast<int>(c.height));
    // Equal bytes prove that the blocks were stored as they came, not unpacked.
    EXPECT_EQ(imgtest::Bytes(*image), data) << c.flags;
  }
  // Only the first level is read; the stream stops after it.
  const std::string file = Pvr(8, 4, 0x20, 0, std::string(16, 'a') + std::string(8, 'b'));
  // The test makes its own stream because it needs the position after loading. An 8x4 DXT1 level
  // is two blocks of 8 bytes, so the 8 bytes of 'b' stay unread.
  tsr::RefCounterPtr<tsr::MemoryInputStream> stream =
      new tsr::MemoryInputStream(file.data(), static_cast<uint32_t>(file.size()), L"mip.pvr");
  tsr::Image image;
  tsr::ImageLoader::Instance().LoadImageFromStream(*stream, image);
  EXPECT_EQ(stream->GetPosition(), 52u + 16u);
}

TEST(ImageLoaderTest, PvrErrors) {
  const std::string prefix = "Failed to load PVR image: t.pvr. Error: ";
  // DXT5 blocks are 4 pixels wide, which 102 is not a multiple of; format 0x18 needs multiples of
  // 8 by 4, which rules out 12x4 and 16x6. The 32768-pixel case also lacks data, so it shows that
  // the size limit is reported first. 8x8 in DXT1 needs 32 bytes and gets 16.
  const std::pair<std::string, std::string> cases[] = {
      {Pvr(8, 4, 0x20, 0, std::string(16, 0), "PVR!", 44), "Invalid header size.."},
      {Pvr(8, 4, 0x20, 0, std::string(16, 0), "PVR?"), "Invalid header tag.."},
      {Pvr(8, 4, 0x21, 0, std::string(16, 0)), "Unsupported format.."},
      {Pvr(102, 100, 0x24, 0, std::string(10200, 0)),
       "Incorrect width or height - not multiple of block dimension.."},
      {Pvr(12, 4, 0x18, 0, std::string(24, 0)),
       "Incorrect width or height - not multiple of block dimension.."},
      {Pvr(16, 6, 0x18, 0, std::string(24, 0)),
       "Incorrect width or height - not multiple of block dimension.."},
      {Pvr(32768, 32768, 0x20, 0, std::string(16, 0)), "Unsupported image size.."},
      {Pvr(8, 8, 0x20, 0, std::string(16, 0)), "Unexpected end of data.."},
      {Pvr(8, 4, 0x20, 0, "").substr(0, 20), "Error reading stream \"t.pvr\". Unexpected end of stream.."},
  };
  for (const auto& [data, message] : cases) {
    const std::string& pvr = data;
    EXPECT_EQ(imgtest::ErrorOf([&pvr] { imgtest::Decode(pvr, L"t.pvr"); }), prefix + message);
  }
}

TEST(ImageLoaderTest, PgfFixturesDecodeToTheirPixels) {
  // 16 x 16 pictures written by the PGF library without loss. Pixel (x, y):
  // red 16x + 5, green 15y + 3, blue 250 - 12x, alpha 255 - 10y.
  struct Case {
    const char* file;
    tsr::e_PixelType type;
  };
  const Case cases[] = {{"grey.pgf", tsr::e_PixelType_Luminance},
                        {"rgb.pgf", tsr::e_PixelType_RGB8},
                        {"rgba.pgf", tsr::e_PixelType_RGBA8}};
  for (const Case& c : cases) {
    const std::string bytes = mwtest::ReadFile(mwtest::SourceDir() + "/tests/Tessera/Imaging/data/" + c.file);
    // The changes below index into the bytes, so an empty read must stop the test here.
    ASSERT_FALSE(bytes.empty()) << c.file;
    auto image = imgtest::Decode(bytes, tsr::CharConv::U8ToW(c.file));
    ASSERT_EQ(image->GetPixelType(), c.type) << c.file;
    ASSERT_EQ(image->GetWidth(), 16);
    ASSERT_EQ(image->GetHeight(), 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const Color p = image->GetPixelColor(PointT<int>(x, y));
        // For 0 to 15 every value fits a byte: red ends at 245, green at 228, blue at 70 and alpha
        // at 105.
        const int r = 16 * x + 5, g = 15 * y + 3, b = 250 - 12 * x, a = 255 - 10 * y;
        if (c.type == tsr::e_PixelType_Luminance) {
          // The grey picture holds the red formula in its single channel.
          EXPECT_EQ(p, Color(r, r, r, 255)) << x << "," << y;
        } else {
          EXPECT_EQ(p, Color(r, g, b, c.type == tsr::e_PixelType_RGBA8 ? a : 255)) << c.file << x << "," << y;
        }
      }
    }
    // Codings the library mishandles are refused before it sees them.
    std::string levelLess = bytes;
    // Byte 16 of the file is the level count.
    levelLess[16] = 0;
    EXPECT_NE(imgtest::ErrorOf([&] { imgtest::Decode(levelLess, L"flat.pgf"); }).find("without levels"),
              std::string::npos);
    std::string bitmapMode = bytes;
    // Byte 20 is the image mode.
    bitmapMode[20] = 0;
    EXPECT_NE(
        imgtest::ErrorOf([&] { imgtest::Decode(bitmapMode, L"mode.pgf"); }).find("Unsupported image format"),
        std::string::npos);
    std::string old = bytes;
    // Byte 3 holds the version flags; a bare 2 drops the others the fixture had.
    old[3] = 2;
    EXPECT_NE(imgtest::ErrorOf([&] { imgtest::Decode(old, L"old.pgf"); }).find("unsupported PGF version 2"),
              std::string::npos);
    std::string roi = bytes;
    // Only the region bit is added, so the other flags cannot cause the refusal.
    roi[3] = static_cast<char>(roi[3] | 8);
    EXPECT_NE(imgtest::ErrorOf([&] { imgtest::Decode(roi, L"roi.pgf"); }).find("regions of interest"),
              std::string::npos);
    // The cast gives the braced list a single element type, without which the loop does not
    // compile. The cuts range from just after the version byte to five bytes before the end.
    for (std::size_t cut : {4u, 20u, 30u, static_cast<unsigned>(bytes.size() - 5)}) {
      const std::string error = imgtest::ErrorOf([&] { imgtest::Decode(bytes.substr(0, cut), L"cut.pgf"); });
      // The wording depends on where the cut falls, so only the file name is required.
      EXPECT_NE(error.find("cut.pgf"), std::string::npos) << c.file << " cut at " << cut << ": " << error;
    }
  }
}

TEST(ImageLoaderTest, LoadsFromFile) {
  mwtest::TempDir dir;
  // Eight pixels of one bit each make a single data byte.
  mwtest::WriteFile(dir.File("a.pvr"), Pvr(8, 1, 0x7C, 0, "\x5A"));
  tsr::Image image;
  tsr::ImageLoader::Instance().LoadImageFromFile(dir.WPath() + L"/a.pvr", image);
  EXPECT_EQ(image.GetImageName(), L"a.pvr");
  EXPECT_EQ(image.GetPixels()[0], 0x5A);
}

} // namespace
