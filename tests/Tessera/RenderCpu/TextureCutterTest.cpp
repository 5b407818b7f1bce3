/*
 * Checks how images are cut into texture pieces and how per-frame opacity masks are built. The
 * cutter separates three things: a piece is the stored area, a frame rectangle is the used part
 * inside it, and a user frame rectangle is the original extent relative to that used part. Small
 * synthetic images make each expected rectangle computable by hand. Failures are checked through
 * the exact exception text, since it carries the image name and sizes.
 */
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TextureCutter.h>
#include <Tessera/Graphics/TextureMask.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tsr;
using namespace tsr::impl;

namespace {

// Filling with 0xff sets all four channels of each pixel to 255, opaque white. The image name is
// set because error messages quote it.
RefCounterPtr<Image> Opaque(int w, int h) {
  RefCounterPtr<Image> image = new Image(w, h, e_PixelType_RGBA8);
  std::memset(image->GetPixels(), 0xff, image->GetPixelsBufferSize());
  image->SetImageName(L"pic.png");
  return image;
}

// Transparent except a block of opaque pixels.
RefCounterPtr<Image> WithBlock(int w, int h, const RectT<int>& block) {
  // The pixels outside the block are left as the constructor made them; the tests rely on those
  // being transparent. Right and bottom are exclusive, and one RGBA8 pixel takes 4 bytes.
  RefCounterPtr<Image> image = new Image(w, h, e_PixelType_RGBA8);
  for (int y = block.top; y < block.bottom; ++y)
    for (int x = block.left; x < block.right; ++x)
      std::memset(image->GetPixels(PointT<int>(x, y)), 0xff, 4);
  return image;
}

// Returns a marker text when nothing is thrown, so a missing exception shows up as a failed
// comparison.
std::wstring MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.GetText();
  }
  return L"(no exception)";
}

TEST(TextureCutterTest, StoredSizes) {
  // Without npot each side grows to a power of two, at least 2, or at least 4 when traits is 1:
  // 100x3 becomes 128x4. With npot a side is rounded up to a multiple of 2, or of 4 with traits 1:
  // 101x33 becomes 102x34 or 104x36. A zero side is raised to the minimum.
  struct Case {
    bool npot;
    int traits;
    int w, h, ew, eh;
  } cases[] = {
      {false, 0, 100, 3, 128, 4},  {false, 0, 1, 1, 2, 2},      {false, 1, 1, 1, 4, 4},
      {true, 0, 101, 33, 102, 34}, {true, 1, 101, 33, 104, 36}, {false, 0, 0, 5, 2, 8},
      {true, 0, 64, 64, 64, 64},   {false, 1, 300, 2, 512, 4},
  };
  for (const Case& c : cases) {
    TextureCutter cutter(2048, c.npot, c.traits);
    // The off-origin corner (7, 9) shows that padding moves right and bottom and leaves left and
    // top alone.
    const RectT<int> r = cutter.CheckTextureSize(RectT<int>(7, 9, 7 + c.w, 9 + c.h));
    EXPECT_EQ(RectT<int>(7, 9, 7 + c.ew, 9 + c.eh), r) << c.w << "x" << c.h << " npot " << c.npot;
  }
  // The flags combine as bits 1, 2 and 4 in argument order, so first and third give 5.
  EXPECT_EQ(5, MakeTextureTraits(true, false, true));
  EXPECT_EQ(2, MakeTextureTraits(false, true, false));
}

TEST(TextureCutterTest, StripWithoutNpotIsPaddedIntoPiecesOfTheirOwn) {
  // 300 / 3 gives frames 100 wide, each padded to 128x128.
  RefCounterPtr<Image> image = Opaque(300, 100);
  TexturePieces pieces;
  TextureCutter(2048, false, 0).CutToFrames(*image, 3, pieces);
  ASSERT_EQ(3u, pieces.pieces.size());
  ASSERT_EQ(3u, pieces.GetFrameCount());
  for (unsigned i = 0; i < 3; ++i) {
    const ImageSubRect& piece = pieces.pieces[pieces.frames[i].piece];
    EXPECT_EQ(i, pieces.frames[i].piece);
    EXPECT_EQ(RectT<int>(0, 0, 128, 128), piece.rect);
    ASSERT_TRUE(piece.image);
    // A 128 wide area in the source would take in columns of the next frame, and the image is just
    // 100 high, so each frame is copied to an image of its own.
    EXPECT_NE(image.Get(), piece.image.Get());
    EXPECT_EQ(128, piece.image->GetWidth());
    EXPECT_EQ(RectT<int>(0, 0, 100, 100), pieces.GetFrameRect(i));
    EXPECT_EQ(RectT<int>(0, 0, 100, 100), pieces.GetUserFrameRect(i));
    // Content copied, padding transparent black.
    EXPECT_EQ(Color::White(), piece.image->GetPixelColor(PointT<int>(99, 99)));
    EXPECT_EQ(Color::NoColor(), piece.image->GetPixelColor(PointT<int>(100, 50)));
    EXPECT_EQ(Color::NoColor(), piece.image->GetPixelColor(PointT<int>(50, 127)));
  }
  // Dropping the images frees the pixels but keeps the rectangles, so sizes can still be asked
  // for.
  pieces.ReleaseImages();
  EXPECT_FALSE(pieces.pieces[0].image);
  EXPECT_EQ(PointT<int>(128, 128), pieces.GetTextureSize(2));
}

TEST(TextureCutterTest, RemainderColumnsMakeALastNarrowFrame) {
  // 10 / 3 gives three frames 3 wide and leaves one column, which becomes a fourth frame.
  RefCounterPtr<Image> image = Opaque(10, 4);
  TexturePieces pieces;
  TextureCutter(2048, true, 0).CutToFrames(*image, 3, pieces);
  ASSERT_EQ(4u, pieces.GetFrameCount());
  EXPECT_EQ(1, pieces.GetUserFrameRect(3).GetWidth());
  // Pieces that fit stay in the source image at their place.
  EXPECT_EQ(image.Get(), pieces.pieces[1].image.Get());
  EXPECT_EQ(RectT<int>(3, 0, 7, 4), pieces.pieces[1].rect); // 3 wide, padded to even in place
}

TEST(TextureCutterTest, TrimmingRemembersTheBorderInTheUserRect) {
  RefCounterPtr<Image> image = WithBlock(40, 20, RectT<int>(5, 3, 15, 13));
  TexturePieces trimmed;
  TextureCutter(2048, true, 0).MakeSubImage(*image, RectT<int>(0, 0, 40, 20), trimmed);
  EXPECT_EQ(RectT<int>(0, 0, 10, 10), trimmed.GetFrameRect(0));
  // The user rectangle is the full 40x20 area seen from the trimmed corner (5, 3): 0 - 5, 0 - 3,
  // 40 - 5 and 20 - 3.
  EXPECT_EQ(RectT<int>(-5, -3, 35, 17), trimmed.GetUserFrameRect(0));
  EXPECT_EQ(RectT<int>(5, 3, 15, 13), trimmed.pieces[0].rect);

  TexturePieces kept;
  // The second flag switches trimming off, so frame and user rectangle both stay the full area.
  TextureCutter(2048, true, MakeTextureTraits(false, true, false))
      .MakeSubImage(*image, RectT<int>(0, 0, 40, 20), kept);
  EXPECT_EQ(RectT<int>(0, 0, 40, 20), kept.GetFrameRect(0));
  EXPECT_EQ(RectT<int>(0, 0, 40, 20), kept.GetUserFrameRect(0));

  // A fully transparent frame keeps its 1 x 1 corner.
  RefCounterPtr<Image> empty = new Image(8, 8, e_PixelType_RGBA8);
  TexturePieces corner;
  TextureCutter(2048, true, 0).MakeSubImage(*empty, RectT<int>(0, 0, 8, 8), corner);
  EXPECT_EQ(RectT<int>(0, 0, 1, 1), corner.GetFrameRect(0));
}

TEST(TextureCutterTest, RefusesWhatCannotBeStored) {
  // A width of 6 would have to grow to 8, and block-compressed pixels are not re-cut, so the call
  // throws.
  RefCounterPtr<Image> dxt = new Image(6, 4, e_PixelType_DXT5);
  dxt->SetImageName(L"blocks.dds");
  TexturePieces pieces;
  const std::wstring dxtMessage =
      MessageOf([&] { TextureCutter(2048, false, 0).MakeSubImage(*dxt, RectT<int>(0, 0, 6, 4), pieces); });
  EXPECT_EQ(
      L"Compressed texture cannot be divided in pieces or resized. Image name: blocks.dds Needed size: 8x4.",
      dxtMessage);

  // A frame with no width is refused instead of being padded to the minimum size.
  RefCounterPtr<Image> narrow = new Image(0, 4, e_PixelType_RGBA8);
  narrow->SetImageName(L"none.png");
  EXPECT_EQ(
      L"Sprite cannot be loaded to the texture memory. Image name: none.png Frame Size: 0x4, Frame Count: 1, "
      L"Max Texture Size: 2048.",
      MessageOf([&] { TextureCutter(2048, false, 0).CutToFrames(*narrow, 1, pieces); }));
  // 600 / 2 gives frames 300 wide, above the limit of 256.
  RefCounterPtr<Image> wide = Opaque(600, 10);
  EXPECT_NE(std::wstring::npos, MessageOf([&] {
                                  TextureCutter(256, true, 0).CutToFrames(*wide, 2, pieces);
                                }).find(L"Frame Size: 300x10, Frame Count: 2, Max Texture Size: 256."));
  // A rectangle reaching outside the image is refused before any pixel is read.
  EXPECT_NE(std::wstring::npos,
            MessageOf([&] {
              TextureCutter(2048, true, 0).MakeSubImage(*wide, RectT<int>(590, 0, 610, 10), pieces);
            }).find(L"Invalid argument"));
  // The same object went through all the failed calls, so this shows that a throwing call adds no
  // pieces or frames.
  EXPECT_TRUE(pieces.pieces.empty());
  EXPECT_TRUE(pieces.frames.empty());
}

TEST(TextureCutterTest, EmptyTexturesArePaddedOnlyToPowersOfTwo) {
  // With npot the size stays odd, 101x33, while frames cut from an image would be padded to even.
  struct Case {
    bool npot;
    int w, h, ew, eh;
  } cases[] = {{false, 100, 60, 128, 64}, {false, 64, 32, 64, 32}, {true, 101, 33, 101, 33}};
  for (const Case& c : cases) {
    TexturePieces pieces;
    TextureCutter(2048, c.npot, 0).MakeEmptyTexture(PointT<int>(c.w, c.h), pieces);
    EXPECT_EQ(RectT<int>(0, 0, c.ew, c.eh), pieces.pieces[0].rect);
    // The frame keeps the requested size inside the padded piece, and there is no source image to
    // hold.
    EXPECT_EQ(RectT<int>(0, 0, c.w, c.h), pieces.GetFrameRect(0));
    EXPECT_FALSE(pieces.pieces[0].image);
  }
}

TEST(TextureMaskTest, OneMaskPerFrameOfTheUntrimmedImage) {
  // Column 9 is opaque but belongs to no frame.
  RefCounterPtr<Image> image = WithBlock(10, 4, RectT<int>(2, 0, 4, 4));
  std::memset(image->GetPixels(PointT<int>(9, 0)), 0xff, 4);
  // 10 / 3 gives three masks 3 wide. The leftover column is ignored here, whereas the cutter makes
  // a narrow frame of it.
  TextureMask mask(*image, 3);
  EXPECT_EQ(3, mask.GetFrameWidth());
  EXPECT_EQ(4, mask.GetFrameHeight());
  ASSERT_EQ(3u, mask.GetMaskCount());
  // The block fills columns 2 and 3, so it straddles the border between frame 0 and frame 1.
  EXPECT_TRUE(mask.IsOpaque(0, PointT<int>(2, 0)));
  EXPECT_TRUE(mask.IsOpaque(1, PointT<int>(0, 3))); // column 3
  EXPECT_FALSE(mask.IsOpaque(1, PointT<int>(1, 3)));
  EXPECT_FALSE(mask.IsOpaque(2, PointT<int>(2, 0))); // column 8
  EXPECT_FALSE(mask.IsOpaque(2, PointT<int>(3, 0))); // outside the frame
  EXPECT_FALSE(mask.IsOpaque(3, PointT<int>(0, 0))); // no such frame

  // A mask made from a rectangle uses coordinates relative to its corner: (1, 1) is image pixel
  // (3, 2), inside the block, and x = 2 is already past its width.
  TextureMask rect(*image, RectT<int>(2, 1, 4, 3));
  EXPECT_EQ(1u, rect.GetMaskCount());
  EXPECT_TRUE(rect.IsOpaque(0, PointT<int>(1, 1)));
  EXPECT_FALSE(rect.IsOpaque(0, PointT<int>(2, 1)));
}

} // namespace
