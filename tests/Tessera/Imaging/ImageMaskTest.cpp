/*
 * Checks which pixels two kinds of mask count as solid. ImageBitMask collects entries from an area
 * of a picture, at creation and through AddImage, and answers in coordinates that start at that
 * area's corner. ImageMaskByImage keeps no entries and looks at the picture itself. Single alpha,
 * bit or luminance bytes are set so that a wrong threshold, bit order or offset changes an answer,
 * and points outside a mask must answer false.
 */
#include "ImagingFixture.h"

#include <Tessera/Imaging/ImageBitMask.h>
#include <Tessera/Imaging/ImageMaskByImage.h>

#include <gtest/gtest.h>

#include <string>

using tsr::Image;
using tsr::ImageBitMask;
using tsr::ImageMaskByImage;
using tsr::PointT;
using tsr::RectT;
using tsr::RefCounterPtr;

namespace {

TEST(ImageMaskTest, BitMaskOfAlpha) {
  RefCounterPtr<Image> image = new Image(60, 80, tsr::e_PixelType_RGBA8);
  // Alphas 9 and 10 sit on either side of the threshold: 9 leaves a pixel out of the mask, 10 puts
  // it in.
  image->GetPixels(PointT<int>(0, 0))[3] = 9;
  image->GetPixels(PointT<int>(1, 0))[3] = 10;
  image->GetPixels(PointT<int>(10, 20))[3] = 255;
  image->GetPixels(PointT<int>(39, 59))[3] = 200;
  RefCounterPtr<ImageBitMask> whole = new ImageBitMask(*image, RectT<int>(0, 0, 60, 80));
  EXPECT_FALSE(whole->IsMaskPixel(PointT<int>(0, 0)));
  EXPECT_TRUE(whole->IsMaskPixel(PointT<int>(1, 0)));
  EXPECT_FALSE(whole->IsMaskPixel(PointT<int>(-1, 0)));
  EXPECT_FALSE(whole->IsMaskPixel(PointT<int>(60, 0)));

  // Right and bottom edges are exclusive, so this mask is 30 x 40, and picture pixel (39, 59)
  // becomes (39 - 10, 59 - 20) = (29, 39), its last entry.
  RefCounterPtr<ImageBitMask> part = new ImageBitMask(*image, RectT<int>(10, 20, 40, 60));
  EXPECT_TRUE(part->IsMaskPixel(PointT<int>(0, 0)));
  EXPECT_TRUE(part->IsMaskPixel(PointT<int>(29, 39)));
  EXPECT_FALSE(part->IsMaskPixel(PointT<int>(1, 0)));
  EXPECT_FALSE(part->IsMaskPixel(PointT<int>(30, 0)));
  EXPECT_FALSE(part->IsMaskPixel(PointT<int>(0, -1)));
  EXPECT_TRUE(part->IsMaskIntersects(RectT<int>(25, 35, 30, 40)));
  // This area starts past (0, 0) and ends before column 29 and row 39, so it misses both set
  // entries.
  EXPECT_FALSE(part->IsMaskIntersects(RectT<int>(1, 1, 29, 39)));
  // An area of zero width holds no pixels, so the set entry at its corner (0, 0) does not count.
  EXPECT_FALSE(part->IsMaskIntersects(RectT<int>(0, 0, 0, 40)));

  // Entries are only ever added.
  RefCounterPtr<Image> more = new Image(60, 80, tsr::e_PixelType_RGBA8);
  // Only picture pixel (11, 20), entry (1, 0), is solid here. The alpha of 0 at (10, 20) must not
  // clear entry (0, 0).
  more->GetPixels(PointT<int>(11, 20))[3] = 10;
  part->AddImage(*more, RectT<int>(10, 20, 40, 60));
  EXPECT_TRUE(part->IsMaskPixel(PointT<int>(0, 0)));
  EXPECT_TRUE(part->IsMaskPixel(PointT<int>(1, 0)));
}

TEST(ImageMaskTest, OpaqueFormatsAndBlackPixels) {
  RefCounterPtr<Image> rgb = new Image(3, 3, tsr::e_PixelType_RGB8);
  RefCounterPtr<ImageBitMask> all = new ImageBitMask(*rgb, RectT<int>(0, 0, 3, 3));
  EXPECT_TRUE(all->IsMaskPixel(PointT<int>(2, 2)));

  RefCounterPtr<Image> bw = new Image(16, 1, tsr::e_PixelType_BW1, 2);
  // 0x7F is 01111111 and the highest bit is the leftmost pixel, so pixel 0 alone is black, and
  // black is what counts as mask.
  bw->GetPixels()[0] = 0x7F;
  bw->GetPixels()[1] = 0xFF;
  RefCounterPtr<ImageMaskByImage> byImage = new ImageMaskByImage(*bw);
  EXPECT_TRUE(byImage->IsMaskPixel(PointT<int>(0, 0)));
  EXPECT_FALSE(byImage->IsMaskPixel(PointT<int>(1, 0)));
  EXPECT_FALSE(byImage->IsMaskPixel(PointT<int>(16, 0)));
  // A bit mask counts the 0 bits alike when made of the image and when the
  // image is added to a mask of a white one.
  RefCounterPtr<Image> white = new Image(16, 1, tsr::e_PixelType_BW1, 2);
  white->GetPixels()[0] = white->GetPixels()[1] = 0xFF;
  RefCounterPtr<ImageBitMask> made = new ImageBitMask(*bw, RectT<int>(0, 0, 16, 1));
  RefCounterPtr<ImageBitMask> added = new ImageBitMask(*white, RectT<int>(0, 0, 16, 1));
  added->AddImage(*bw, RectT<int>(0, 0, 16, 1));
  for (const ImageBitMask* bits : {made.Get(), added.Get()}) {
    std::string row;
    for (int x = 0; x < 16; ++x)
      row += bits->IsMaskPixel(PointT<int>(x, 0)) ? '1' : '0';
    EXPECT_EQ("1000000000000000", row) << (bits == made.Get() ? "made" : "added");
  }
  // The picture is read on every query.
  bw->GetPixels()[0] = 0xFF;
  EXPECT_FALSE(byImage->IsMaskPixel(PointT<int>(0, 0)));

  RefCounterPtr<Image> grey = new Image(2, 2, tsr::e_PixelType_Luminance);
  // Byte 3 of a 2 x 2 picture is pixel (1, 1). A luminance of 1 is already enough to keep it out
  // of the mask, while the untouched zeros are in it.
  grey->GetPixels()[3] = 1;
  RefCounterPtr<ImageMaskByImage> greyMask = new ImageMaskByImage(*grey);
  EXPECT_TRUE(greyMask->IsMaskPixel(PointT<int>(0, 0)));
  EXPECT_FALSE(greyMask->IsMaskPixel(PointT<int>(1, 1)));
  EXPECT_FALSE(greyMask->IsMaskPixel(PointT<int>(-1, 1)));
  EXPECT_TRUE(RefCounterPtr<ImageBitMask>(new ImageBitMask(*grey, RectT<int>(0, 0, 2, 2)))
                  ->IsMaskPixel(PointT<int>(1, 0)));

  RefCounterPtr<Image> rgba = new Image(2, 2, tsr::e_PixelType_RGBA8);
  // The answer must be false for any content, so random bytes serve as well as chosen ones.
  rgba->FillRandom();
  RefCounterPtr<ImageMaskByImage> never = new ImageMaskByImage(*rgba);
  EXPECT_FALSE(never->IsMaskIntersects(RectT<int>(0, 0, 2, 2)));

  // No byte count is given for this compressed type. A zero byte would read as eight black pixels,
  // so a false answer shows that no such bit was taken.
  RefCounterPtr<Image> emptyBw = new Image(8, 1, tsr::e_PixelType_BW1);
  RefCounterPtr<ImageMaskByImage> noBytes = new ImageMaskByImage(*emptyBw);
  EXPECT_FALSE(noBytes->IsMaskPixel(PointT<int>(0, 0)));
}

} // namespace
