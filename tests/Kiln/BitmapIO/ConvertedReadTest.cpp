// Reading pictures that ImageMagick wrote from known pixels.
#include <gtest/gtest.h>

#include "BitmapFixtures.h"

using namespace bitmaptest;

namespace {

// One conversion and what reading its result must give. The options shape the file the converter
// writes; the last four fields say how the decoded image is judged.
struct Fixture {
  const char* name;
  std::vector<std::string> options; // before the output file
  // May start with a format prefix such as "PNG32:", which is meant for the converter and is not
  // part of the file name.
  const char* output;
  CBitmapIO::EFormats format;
  // Largest allowed difference per colour channel: 0 for lossless formats, more for JPEG.
  int tolerance;
  // When false the file has no alpha, and the value passed to Load must appear instead.
  bool keepsAlpha;
  // Compares with the grey copy of the pattern, made from its red channel.
  bool grey;
};

} // namespace

TEST(BitmapIORead, ConvertedFixturesDecodeToTheirPixels) {
  REQUIRE_CONVERT();
  // Neither side is a multiple of 4 or 8, so rows and JPEG blocks do not end evenly at the image's
  // edge.
  const int w = 13, h = 9;
  std::string pixels = Pattern(w, h);
  std::string greyPixels = pixels;
  // Copies red into green and blue, matching the "-channel R -separate" options, which keep only
  // the red channel as grey.
  for (size_t i = 0; i < greyPixels.size(); i += 4)
    greyPixels[i + 1] = greyPixels[i + 2] = greyPixels[i];

  // The grey rows separate out the red channel, and the JPEG colour row uses 1x1 sampling so that
  // colour is not averaged across neighbouring pixels, which would exceed the tolerance.
  const Fixture fixtures[] = {
      {"png rgba", {}, "PNG32:out.png", CBitmapIO::FORMAT_PNG, 0, true, false},
      {"png rgb", {"-alpha", "off"}, "PNG24:out.png", CBitmapIO::FORMAT_PNG, 0, false, false},
      {"png 16-bit", {"-depth", "16"}, "PNG64:out.png", CBitmapIO::FORMAT_PNG, 0, true, false},
      {"png interlaced", {"-interlace", "PNG"}, "PNG32:out.png", CBitmapIO::FORMAT_PNG, 0, true, false},
      {"png grey",
       {"-alpha", "off", "-channel", "R", "-separate"},
       "PNG8:out.png",
       CBitmapIO::FORMAT_PNG,
       0,
       false,
       true},
      {"jpeg",
       {"-alpha", "off", "-quality", "98", "-sampling-factor", "1x1"},
       "out.jpg",
       CBitmapIO::FORMAT_JPEG,
       12,
       false,
       false},
      {"jpeg grey",
       {"-alpha", "off", "-channel", "R", "-separate", "-quality", "98"},
       "out.jpg",
       CBitmapIO::FORMAT_JPEG,
       6,
       false,
       true},
      // The writer stores rows as they lie in memory and names their order with -orient.
      {"tga top-down", {"-orient", "TopLeft"}, "out.tga", CBitmapIO::FORMAT_TGA, 0, true, false},
      {"tga bottom-up rle",
       {"-flip", "-orient", "BottomLeft", "-compress", "RLE"},
       "out.tga",
       CBitmapIO::FORMAT_TGA,
       0,
       true,
       false},
      {"tga rgb",
       {"-alpha", "off", "-flip", "-orient", "BottomLeft"},
       "out.tga",
       CBitmapIO::FORMAT_TGA,
       0,
       false,
       false},
      {"psd", {}, "out.psd", CBitmapIO::FORMAT_PSD, 0, true, false},
      {"psd raw", {"-compress", "None"}, "out.psd", CBitmapIO::FORMAT_PSD, 0, true, false},
      {"psd rgb", {"-alpha", "off"}, "out.psd", CBitmapIO::FORMAT_PSD, 0, false, false},
      {"dds plain",
       {"-define", "dds:compression=none", "-define", "dds:mipmaps=0"},
       "out.dds",
       CBitmapIO::FORMAT_DDS,
       0,
       true,
       false},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    mwtest::TempDir dir;
    mwtest::WriteFile(dir.File("src.rgba"), pixels);
    // Raw RGBA input has no header, so its size and depth must be given before it on the command
    // line.
    std::vector<std::string> args = {"-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8",
                                     "rgba:" + dir.File("src.rgba")};
    // The options go after the input and before the output, so they act on the picture already
    // read.
    args.insert(args.end(), f.options.begin(), f.options.end());
    std::string output(f.output);
    // The directory has to go between prefix and name: "PNG32:out.png" becomes "PNG32:" followed
    // by the full path. Names without a colon just get the directory in front.
    size_t colon = output.find(':');
    std::string path = colon == std::string::npos
                           ? dir.File(output)
                           : output.substr(0, colon + 1) + dir.File(output.substr(colon + 1));
    args.push_back(path);
    ASSERT_TRUE(Convert(args));
    // The prefix is cut off again for reading. The colon's position still holds because the
    // directory was inserted after it.
    std::string bytes = mwtest::ReadFile(colon == std::string::npos ? path : path.substr(colon + 1));

    EXPECT_EQ(f.format, CBitmapIO::DetermineFormat(bytes.data(), static_cast<long>(bytes.size())));
    CBitmapIO image;
    // 77 lies below the pattern's lowest alpha of 128, so finding it in a pixel proves that it
    // came from this argument and not from the file.
    ASSERT_TRUE(LoadBytes(image, bytes, 77));
    ASSERT_EQ(w, image.m_Width);
    ASSERT_EQ(h, image.m_Height);
    const std::string& expected = f.grey ? greyPixels : pixels;
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_LE(MaxDifference(image, expected, ch), f.tolerance) << "channel " << ch;
    }
    // Alpha is checked apart from the colours because it must match exactly or be replaced
    // throughout. The first and last pixels, at bytes 3 and 467, stand for the rest.
    if (f.keepsAlpha) {
      EXPECT_EQ(0, MaxDifference(image, expected, 3));
    } else {
      EXPECT_EQ(77, image.m_pImage[3]);
      EXPECT_EQ(77, image.m_pImage[(w * h - 1) * 4 + 3]);
    }
  }
}

TEST(BitmapIORead, CompressedDdsDecodesCloseToItsSource) {
  REQUIRE_CONVERT();
  const int w = 16, h = 8;
  // Smooth enough for block compression to stay close.
  std::string pixels(static_cast<size_t>(w) * h * 4, 0);
  for (int i = 0; i < w * h; ++i) {
    int x = i % w, y = i / w;
    pixels[i * 4] = static_cast<char>(x * 16);
    pixels[i * 4 + 1] = static_cast<char>(y * 32);
    pixels[i * 4 + 2] = static_cast<char>(128);
    // The left half is opaque and the right half runs from 64 to 176 down the rows. The change
    // falls at x = 8, on a block boundary, so no 4x4 block mixes the two.
    pixels[i * 4 + 3] = static_cast<char>(x < 8 ? 255 : 64 + y * 16);
  }
  struct Case {
    const char* compression;
    // Compared with the source alpha; -1 skips the check for dxt1. The 17 for dxt3 is one step of
    // its four-bit alpha, 255 / 15.
    int alphaTolerance;
  } cases[] = {{"dxt1", -1}, {"dxt3", 17}, {"dxt5", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compression);
    mwtest::TempDir dir;
    mwtest::WriteFile(dir.File("src.rgba"), pixels);
    ASSERT_TRUE(Convert({"-size", "16x8", "-depth", "8", "rgba:" + dir.File("src.rgba"), "-define",
                         std::string("dds:compression=") + c.compression, "-define", "dds:mipmaps=0",
                         dir.File("out.dds")}));
    // The converter decodes its own file to give the colour reference. Comparing with that instead
    // of the source keeps the loss from compression out of the result.
    ASSERT_TRUE(Convert({dir.File("out.dds"), "-depth", "8", "rgba:" + dir.File("decoded.rgba")}));
    std::string bytes = mwtest::ReadFile(dir.File("out.dds"));
    std::string decoded = mwtest::ReadFile(dir.File("decoded.rgba"));
    // MaxDifference reads as many bytes as the expected string has, so the sizes are settled
    // before it runs.
    ASSERT_EQ(pixels.size(), decoded.size());
    CBitmapIO image;
    ASSERT_TRUE(LoadBytes(image, bytes));
    ASSERT_EQ(16, image.m_Width);
    ASSERT_EQ(8, image.m_Height);
    // End points are widened without bit replication here, so allow a few steps.
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_LE(MaxDifference(image, decoded, ch), 8) << "channel " << ch;
    if (c.alphaTolerance >= 0) {
      EXPECT_LE(MaxDifference(image, pixels, 3), c.alphaTolerance);
    }
  }
}

TEST(BitmapIORead, GreyPngWithTwoBitsExpandsToBytes) {
  REQUIRE_CONVERT();
  mwtest::TempDir dir;
  // These are the four values two bits can express, 0 to 3 times 0x55, so nothing is lost on the
  // way. The length is given because the first byte is zero.
  std::string grey = std::string("\x00\x55\xAA\xFF", 4);
  mwtest::WriteFile(dir.File("src.gray"), grey);
  ASSERT_TRUE(Convert({"-size", "4x1", "-depth", "8", "gray:" + dir.File("src.gray"), "-depth", "2",
                       "-define", "png:color-type=0", "-define", "png:bit-depth=2", dir.File("out.png")}));
  std::string bytes = mwtest::ReadFile(dir.File("out.png"));
  ASSERT_GT(bytes.size(), 26u);
  // After the 8-byte signature, the chunk's length and type and the two 4-byte sizes, bit depth
  // sits at offset 24 and colour type at 25. Checking them ensures the converter really wrote the
  // variant under test.
  ASSERT_EQ(2, bytes[24]) << "fixture is not 2-bit";
  ASSERT_EQ(0, bytes[25]) << "fixture is not grey";
  CBitmapIO image;
  ASSERT_TRUE(LoadBytes(image, bytes, 200));
  ASSERT_EQ(4, image.m_Width);
  for (int x = 0; x < 4; ++x) {
    const unsigned char* p = image.m_pImage + x * 4;
    EXPECT_EQ(static_cast<unsigned char>(grey[x]), p[0]) << x;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[0], p[2]);
    EXPECT_EQ(200, p[3]);
  }
}

TEST(BitmapIORead, ExifJpegIsNotTakenForJpeg) {
  REQUIRE_CONVERT();
  mwtest::TempDir dir;
  ASSERT_TRUE(Convert({"-size", "8x8", "xc:orange", dir.File("out.jpg")}));
  std::string bytes = mwtest::ReadFile(dir.File("out.jpg"));
  // Makes sure byte 3 is the marker's second byte before it is changed from E0 to E1, the marker
  // used by Exif files.
  ASSERT_EQ(std::string("\xFF\xD8\xFF\xE0", 4), bytes.substr(0, 4));
  bytes[3] = '\xE1';
  CBitmapIO::CMemoryFile file(bytes.data(), static_cast<long>(bytes.size()));
  // Moves two bytes in from the start and then two back from the current position, ending at 0
  // again. This exercises both seek origins before the format check, which must leave the position
  // there when it recognises nothing.
  file.Seek(2, 0);
  file.Seek(-2, 1);
  EXPECT_EQ(CBitmapIO::FORMAT_UNKNOWN, CBitmapIO::DetermineFormat(file));
  EXPECT_EQ(0, file.Tell());
  CBitmapIO image;
  EXPECT_FALSE(LoadBytes(image, bytes));
}

TEST(BitmapIORead, AlphaOnlyTakesTheMaskFromTheFile) {
  REQUIRE_CONVERT();
  mwtest::TempDir dir;
  std::string mask = std::string("\x10\x80\xF0\x00\x20\xFF", 6);
  mwtest::WriteFile(dir.File("mask.gray"), mask);
  ASSERT_TRUE(
      Convert({"-size", "3x2", "-depth", "8", "gray:" + dir.File("mask.gray"), dir.File("mask.png")}));
  ASSERT_TRUE(Convert({"-size", "3x2", "-depth", "8", "gray:" + dir.File("mask.gray"), "-quality", "100",
                       dir.File("mask.jpg")}));
  // TrueColor forces three components, so that the choice of component has something to select
  // from. The source is grey, so component 2 still carries the mask, within the tolerance.
  ASSERT_TRUE(Convert({"-size", "3x2", "-depth", "8", "gray:" + dir.File("mask.gray"), "-quality", "100",
                       "-type", "TrueColor", dir.File("colour.jpg")}));
  struct Case {
    const char* file;
    int component;
    int tolerance;
  } cases[] = {{"mask.png", 0, 0}, {"mask.jpg", 0, 8}, {"colour.jpg", 2, 8}};
  std::string pixels = Pattern(3, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = mwtest::ReadFile(dir.File(c.file));
    CBitmapIO image;
    // Loading alpha only works on an existing picture, so one of the mask's size is set up first.
    Set(image, 3, 2, pixels);
    ASSERT_TRUE(LoadBytes(image, bytes, 255, true, c.component));
    for (int i = 0; i < 6; ++i) {
      // The colour must survive from the pattern while only the fourth byte takes the mask's
      // value.
      EXPECT_EQ(pixels[i * 4], static_cast<char>(image.m_pImage[i * 4])) << i;
      EXPECT_NEAR(static_cast<unsigned char>(mask[i]), image.m_pImage[i * 4 + 3], c.tolerance) << i;
    }
    // A mask of another size fails and leaves nothing behind.
    CBitmapIO other;
    // 2x2 against the mask's 3x2: the existing picture is dropped on failure, not kept with its
    // old alpha.
    Set(other, 2, 2, Pattern(2, 2));
    EXPECT_FALSE(LoadBytes(other, bytes, 255, true, c.component));
    EXPECT_EQ(nullptr, other.m_pImage);
    EXPECT_EQ(0, other.m_Width);
  }
}
