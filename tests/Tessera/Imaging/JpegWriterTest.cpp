/*
 * Saves pictures as JPEG to memory and to files and reads them back. Save encodes with the shared
 * ImageSaver, Filled builds pictures of one repeated pixel, and the fixture's Decode gives the
 * round trip. As JPEG is lossy, decoded colours are compared within a tolerance, whereas two saves
 * of one picture must match byte for byte. Listing shows that neither success nor failure leaves
 * stray files behind.
 */
#include "ImagingFixture.h"

#include <Tessera/Imaging/ImageSaver.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <set>
#include <unistd.h>

using tsr::Color;
using tsr::Image;
using tsr::PointT;
using tsr::RefCounterPtr;

namespace {

// The names include "." and "..", so an empty folder gives 2, while a folder that cannot be opened
// gives 0. The loop is bounded so that it ends in any case.
std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d)
    return names;
  for (int i = 0; i < 100000; ++i) {
    const dirent* e = readdir(d);
    if (!e)
      break;
    names.insert(e->d_name);
  }
  closedir(d);
  return names;
}

// A quality below 0 selects the encoder's default.
std::string Save(const Image& image, int quality = -1) {
  RefCounterPtr<tsr::MemoryOutputStream> out = new tsr::MemoryOutputStream(L"out.jpg");
  tsr::ImageSaver::Instance().SaveImageToStream(*out, image, tsr::e_ImageEncoderId_Jpeg, quality);
  return std::string(out->GetData().begin(), out->GetData().end());
}

// The pattern runs on across row ends, which fits because rows are stored without padding. The
// pixel must have at least one byte, being the divisor of the remainder.
RefCounterPtr<Image> Filled(int w, int h, tsr::e_PixelType type, std::initializer_list<uint8_t> pixel) {
  RefCounterPtr<Image> image = new Image(w, h, type);
  const std::vector<uint8_t> p(pixel);
  for (std::size_t i = 0; i < image->GetPixelsBufferSize(); ++i)
    image->GetPixels()[i] = p[i % p.size()];
  return image;
}

TEST(JpegWriterTest, OutputDecodesAtTheSameSize) {
  struct Case {
    tsr::e_PixelType type;
    std::initializer_list<uint8_t> pixel;
    tsr::e_PixelType decoded;
    Color colour;
  };
  // Alpha is dropped, not blended: alpha 0 or 3 leaves the colour as it is. The two-byte formats
  // are little-endian, so {0x00, 0xF8} is 0xF800, five red bits of 31, and 31 * 8 = 248. {0x0F,
  // 0xFF} is 0xFF0F: red and green full, blue 0.
  const Case cases[] = {
      {tsr::e_PixelType_RGBA8, {200, 100, 50, 0}, tsr::e_PixelType_RGB8, Color(200, 100, 50, 255)},
      {tsr::e_PixelType_RGBX8, {10, 220, 30, 99}, tsr::e_PixelType_RGB8, Color(10, 220, 30, 255)},
      {tsr::e_PixelType_RGB8, {0, 0, 255}, tsr::e_PixelType_RGB8, Color(0, 0, 255, 255)},
      {tsr::e_PixelType_RGB565, {0x00, 0xF8}, tsr::e_PixelType_RGB8, Color(248, 0, 0, 255)},
      {tsr::e_PixelType_RGBA4, {0x0F, 0xFF}, tsr::e_PixelType_RGB8, Color(255, 255, 0, 255)},
      {tsr::e_PixelType_Luminance, {77}, tsr::e_PixelType_Luminance, Color(77, 77, 77, 255)},
      {tsr::e_PixelType_LuminanceAlpha, {150, 3}, tsr::e_PixelType_Luminance, Color(150, 150, 150, 255)},
  };
  for (const Case& c : cases) {
    // 37 x 21 is no multiple of JPEG's 8-pixel blocks, so the partial blocks at the edges are
    // covered as well.
    auto image = Filled(37, 21, c.type, c.pixel);
    auto decoded = imgtest::Decode(Save(*image), L"back.jpg");
    EXPECT_EQ(decoded->GetPixelType(), c.decoded) << c.type;
    EXPECT_EQ(decoded->GetWidth(), 37);
    EXPECT_EQ(decoded->GetHeight(), 21);
    const Color got = decoded->GetPixelColor(PointT<int>(18, 10));
    EXPECT_NEAR(got.r, c.colour.r, 6) << c.type;
    EXPECT_NEAR(got.g, c.colour.g, 6) << c.type;
    EXPECT_NEAR(got.b, c.colour.b, 6) << c.type;
  }
}

TEST(JpegWriterTest, QualityAndFailuresLeaveTheEncoderUsable) {
  RefCounterPtr<Image> image = new Image(64, 48, tsr::e_PixelType_RGB8);
  // An uneven pattern, so that quality makes a clear difference in size.
  for (std::size_t i = 0; i < image->GetPixelsBufferSize(); ++i)
    image->GetPixels()[i] = static_cast<uint8_t>((i * 37) ^ (i >> 5));
  const std::string byDefault = Save(*image);
  // Against the default (75): the same, larger (1) or smaller (-1). 0 is the
  // scale's lowest quality, which libjpeg takes as 1; only below 0 is the
  // default kept.
  const struct {
    int quality;
    int size;
  } qualities[] = {{75, 0}, {-1, 0}, {-5, 0}, {100, 1}, {0, -1}, {1, -1}};
  for (const auto& q : qualities) {
    const std::string saved = Save(*image, q.quality);
    if (q.size == 0)
      EXPECT_EQ(byDefault, saved) << q.quality;
    else
      EXPECT_EQ(q.size, saved.size() > byDefault.size() ? 1 : -1) << q.quality;
  }
  EXPECT_EQ(Save(*image, 0), Save(*image, 1));

  // Saving happens in an empty current folder with an empty TMPDIR; both
  // must stay empty, whatever fails.
  mwtest::TempDir work;
  mwtest::TempDir temp;
  char previous[4096];
  // The current folder and TMPDIR belong to the whole process, so both are remembered here and put
  // back at the end.
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  ASSERT_EQ(chdir(work.Path().c_str()), 0);
  const char* oldTmp = std::getenv("TMPDIR");
  // setenv may invalidate the pointer from getenv, so the text is copied. Later oldTmp only tells
  // whether the variable was set at all.
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", temp.Path().c_str(), 1);
  // From here on only EXPECT checks are used: a failing ASSERT would leave the test before folder
  // and TMPDIR are restored.
  Image dxt(8, 8, tsr::e_PixelType_DXT1, 32);
  EXPECT_EQ(imgtest::ErrorOf([&] { Save(dxt); }), "Image format not supported.");
  EXPECT_EQ(imgtest::ErrorOf([&] {
              RefCounterPtr<tsr::MemoryOutputStream> out = new tsr::MemoryOutputStream(L"x");
              tsr::ImageSaver::Instance().SaveImageToStream(*out, *image,
                                                            static_cast<tsr::e_ImageEncoderId>(1), -1);
            }),
            "No decoder for image format id=\"1\".");
  // libjpeg refuses an empty picture in the middle of its work.
  Image empty(0, 0, tsr::e_PixelType_RGB8);
  EXPECT_NE(imgtest::ErrorOf([&] { Save(empty); }), "");
  Image shortBuffer(16, 16, tsr::e_PixelType_RGB8);
  // 16 x 16 pixels of 3 bytes need 768 bytes; with 10 the picture is refused with the same message
  // as a compressed one.
  shortBuffer.Realloc(16, 16, tsr::e_PixelType_RGB8, 10);
  EXPECT_EQ(imgtest::ErrorOf([&] { Save(shortBuffer); }), "Image format not supported.");
  // The next save after the failures is whole and identical.
  EXPECT_EQ(Save(*image), byDefault);
  // Just "." and "..", so nothing was written.
  EXPECT_EQ(Listing(".").size(), 2u);
  EXPECT_EQ(Listing(temp.Path()).size(), 2u);
  if (oldTmp)
    setenv("TMPDIR", savedTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(chdir(previous), 0);
}

TEST(JpegWriterTest, SaveToFileWritesOnlyAWholeImage) {
  mwtest::TempDir dir;
  auto image = Filled(5, 5, tsr::e_PixelType_RGB8, {1, 2, 3});
  tsr::ImageSaver::Instance().SaveImageToFile(dir.WPath() + L"/shot.jpg", *image, tsr::e_ImageEncoderId_Jpeg);
  // The file holds the same bytes as a save to memory at default quality.
  EXPECT_EQ(mwtest::ReadFile(dir.File("shot.jpg")), Save(*image));
  mwtest::WriteFile(dir.File("old.jpg"), "previous");
  Image dxt(4, 4, tsr::e_PixelType_DXT1, 8);
  EXPECT_THROW(
      tsr::ImageSaver::Instance().SaveImageToFile(dir.WPath() + L"/old.jpg", dxt, tsr::e_ImageEncoderId_Jpeg),
      tsr::Exception);
  // The failed save must not have truncated or replaced the file that was already there.
  EXPECT_EQ(mwtest::ReadFile(dir.File("old.jpg")), "previous");
  // A fifth name would be a leftover of one of the saves.
  EXPECT_EQ(Listing(dir.Path()).size(), 4u); // ".", "..", two pictures
}

} // namespace
