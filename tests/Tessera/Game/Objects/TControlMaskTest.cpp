/*
 * Asks control masks point by point whether they hit, first for masks built directly and then for
 * masks that LoadButtonMask makes from settings nodes. The fixture has ImageMagick's convert draw
 * one 4 x 2 pattern in several file formats, so the same hits are expected wherever a format is
 * accepted. Hits turns an area into text, and one string comparison then covers the hits and the
 * misses around them.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Imaging/ImagingFixture.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Game/Objects/TButtonLoaders.h>
#include <Tessera/Game/Objects/TControlImageMask.h>
#include <Tessera/Game/Objects/TControlRectMask.h>

using namespace objtest;
using tsr::Image;
using tsr::RefCounterPtr;
using tsr::impl::TControlImageMask;
using tsr::impl::TControlMask;
using tsr::impl::TControlRectMask;

namespace {

// Each child of Masks is one case that LoadMask picks by name. No picture gfx/b exists, just
// gfx/b_mask.bmp, which is what Default has to find.
const char* const c_ProjectXml = R"(<project><Masks>
  <Rect><Source>gfx/b</Source><SourceMask>rect:10,20</SourceMask><MaskPosition>5,5</MaskPosition></Rect>
  <Grey><Source>gfx/b</Source><SourceMask>gfx/grey.png</SourceMask><MaskPosition>2,1</MaskPosition></Grey>
  <Default><Source>gfx/b</Source></Default>
  <Missing><Source>gfx/none</Source><MaskPosition>3.5,0</MaskPosition></Missing>
  <Colour><Source>gfx/b</Source><SourceMask>gfx/rgba.png</SourceMask></Colour>
  <NoSource><SourceMask>rect:1,1</SourceMask></NoSource>
  <NoMask/>
</Masks></project>)";

// Which points of a w x h area from (left, top) hit, as rows of '#' and '.'.
std::string Hits(const TControlMask& mask, int left, int top, int w, int h) {
  // Each row ends in '/', the last one too: black at (0, 0) and (2, 1) in a 4 x 2 area reads
  // "#.../..#./".
  std::string rows;
  for (int y = top; y < top + h; ++y) {
    for (int x = left; x < left + w; ++x)
      rows += mask.HitTest(x, y) ? '#' : '.';
    rows += '/';
  }
  return rows;
}

class TControlMaskTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    // convert is a separate program that writes its files itself, so it needs the real path of the
    // folder that the loader knows as gfx/.
    gfx = m_temp.Path() + "/data/GameData/gfx/";
    Put("GameData/gfx/keep", "");
    // 4 x 2 grey pictures: black at (0, 0) and (2, 1), white elsewhere.
    const std::vector<std::string> dots = {"-size", "4x2",       "xc:white", "-fill",    "black",
                                           "-draw", "point 0,0", "-draw",    "point 2,1"};
    // Works on a copy of dots, so every picture starts from the same drawing and differs only in
    // the output options of its tail.
    const auto make = [&](std::vector<std::string> tail) {
      std::vector<std::string> args = dots;
      args.insert(args.end(), tail.begin(), tail.end());
      return imgtest::RunConvert(args);
    };
    ASSERT_TRUE(
        make({"-depth", "8", "-type", "Grayscale", "-define", "png:color-type=0", "PNG:" + gfx + "grey.png"}))
        << "ImageMagick convert is missing";
    ASSERT_TRUE(make({"-type", "Bilevel", "BMP3:" + gfx + "b_mask.bmp"}));
    ASSERT_TRUE(make({"-type", "TrueColorAlpha", "PNG32:" + gfx + "rgba.png"}));
  }
  // Width and height stand for the control's standard image; they show in the result when no mask
  // picture is found, as with Missing.
  static RefCounterPtr<TControlMask> LoadMask(const wchar_t* name, int width = 40, int height = 30) {
    RefCounterPtr<tsr::SettingsNode> node;
    tsr::ResourceLoader::Instance().Settings().GetSettingsNode(std::wstring(L"project/Masks/") + name, node);
    RefCounterPtr<TControlMask> mask;
    tsr::impl::LoadButtonMask(*node, width, height, mask);
    return mask;
  }
  // Gives the picture as the decoder left it, so a test can see its pixel type before a mask
  // converts it.
  static RefCounterPtr<Image> Decoded(const wchar_t* name) {
    RefCounterPtr<Image> image;
    EXPECT_TRUE(tsr::ResourceLoader::Instance().Image().LoadImageEx(tsr::ResourceLocator(name), image))
        << name;
    return image;
  }

  std::string gfx;
};

TEST(TControlMaskShapes, RectanglesExcludeTheirRightAndBottomEdges) {
  const TControlRectMask mask(40, 20);
  EXPECT_EQ(40, mask.GetWidth());
  EXPECT_EQ(20, mask.GetHeight());
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{0, 0, true}, {39, 19, true}, {40, 0, false}, {0, 20, false}, {-1, 5, false}, {5, -1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.hit, mask.HitTest(c.x, c.y)) << c.x << "," << c.y;
}

TEST(TControlMaskShapes, ImageMasksHitOnBlackOnly) {
  RefCounterPtr<Image> image = new Image(3, 2, tsr::e_PixelType_Luminance);
  // Two rows of three: 0, 1, 255 and 128, 0, 0. With the image at 5,5 the zeros lie at (5, 5), (6,
  // 6) and (7, 6), and the 5 x 4 area from (4, 4) adds a border of misses around them.
  const uint8_t pixels[] = {0, 1, 255, 128, 0, 0};
  std::copy(std::begin(pixels), std::end(pixels), image->GetPixels());
  const TControlImageMask mask(*image, tsr::PointT<int>(5, 5));
  EXPECT_EQ(3, mask.GetWidth());
  EXPECT_EQ(2, mask.GetHeight());
  // Points outside the image never hit, a value of 1 does not either.
  EXPECT_EQ("...../.#.../..##./...../", Hits(mask, 4, 4, 5, 4));
}

TEST_F(TControlMaskTest, GreyPngAndOneBitPicturesDecodeToLuminance) {
  // Pinned against the decoders: a grey PNG without alpha is Luminance, a
  // 1-bit BMP is BW1 and becomes Luminance uncompressed.
  EXPECT_EQ(tsr::e_PixelType_Luminance, Decoded(L"gfx/grey.png")->GetPixelType());
  EXPECT_EQ(tsr::e_PixelType_BW1, Decoded(L"gfx/b_mask.bmp")->GetPixelType());
  for (const wchar_t* name : {L"gfx/grey.png", L"gfx/b_mask.bmp"}) {
    const TControlImageMask mask(*Decoded(name));
    EXPECT_EQ(tsr::e_PixelType_Luminance, mask.GetImage().GetPixelType()) << name;
    EXPECT_EQ("#.../..#./", Hits(mask, 0, 0, 4, 2)) << name;
  }
}

TEST_F(TControlMaskTest, ColourMasksThrowAndKeepTheOldImage) {
  RefCounterPtr<Image> rgba = Decoded(L"gfx/rgba.png");
  EXPECT_EQ("Unsupported button mask pixel format. \"rgba.png\".",
            imgtest::ErrorOf([&] { TControlImageMask mask(*rgba); }));
  // A refused SetImage must leave the mask as it was, so the same two hits are expected
  // afterwards.
  TControlImageMask mask(*Decoded(L"gfx/grey.png"));
  EXPECT_THROW(mask.SetImage(*rgba), tsr::Exception);
  EXPECT_EQ("#.../..#./", Hits(mask, 0, 0, 4, 2));
  EXPECT_NE(std::string::npos, imgtest::ErrorOf([] { LoadMask(L"Colour"); }).find("rgba.png"));
}

TEST_F(TControlMaskTest, LoadedMasks) {
  // "rect:" 10,20 at 5,5 hits exactly 5 <= x < 15 and 5 <= y < 25.
  const RefCounterPtr<TControlMask> rect = LoadMask(L"Rect");
  // The loops run past the rectangle on all four sides, so a shift or an edge that is off by one
  // shows up.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(x >= 5 && x < 15 && y >= 5 && y < 25, rect->HitTest(x, y)) << x << "," << y;
  }
  // A picture at the mask position; by default "Source{os}" + "_mask".
  EXPECT_EQ("...../..#../....#/", Hits(*LoadMask(L"Grey"), 0, 0, 5, 3));
  // Without a MaskPosition the dots stay at (0, 0) and (2, 1); the offset 2,1 of Grey moved them
  // to (2, 1) and (4, 2).
  EXPECT_EQ("#.../..#./", Hits(*LoadMask(L"Default"), 0, 0, 4, 2));
  // No picture: the standard image's rectangle at the rounded offset.
  const RefCounterPtr<TControlMask> held = LoadMask(L"Missing", 40, 30);
  // The cast gives access to the rectangle itself. It yields a plain pointer, so held has to keep
  // the mask alive.
  const auto* missing = dynamic_cast<const TControlRectMask*>(held.Get());
  ASSERT_NE(nullptr, missing);
  // 3.5 rounds up to 4, and the right edge follows as 4 + 40 = 44.
  EXPECT_EQ(tsr::RectT<int>(4, 0, 44, 30), missing->GetRect());
  // A mask without "Source{os}" needs it only when "SourceMask{os}" is missing.
  EXPECT_EQ(1, LoadMask(L"NoSource")->GetWidth());
  EXPECT_NE(std::string::npos, imgtest::ErrorOf([] { LoadMask(L"NoMask"); }).find("Source{os}"));
}

} // namespace
