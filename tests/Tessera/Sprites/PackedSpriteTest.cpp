/*
 * Tests images cut into rectangles that are spread over atlas textures. PackedImageRects reads the
 * layout from text or takes it by hand, and PackedSprite turns it into four vertices per
 * rectangle, grouped by atlas, with textures fetched through an AtlasLoader. The first tests cover
 * parsing, writing back and refusing bad text; the later ones cover vertex order, atlas loading,
 * culling and the opaque mask. A fake loader stands in for files and records the indices it is
 * asked for.
 */
#include "SpriteTestDoubles.h"

#include <Tessera/Graphics/AtlasLoader.h>
#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Graphics/PackedSprite.h>

#include <gtest/gtest.h>

using namespace tsr;
using namespace spritetest;

namespace {

// 256 x 256 atlases; remembers which were asked for.
class FakeAtlasLoader : public AtlasLoader {
public:
  // The texture gets a mask only when the mask trait is asked for, which the opaque mask test
  // relies on.
  void LoadAtlas(int index, int traits, RefCounterPtr<Texture>& texture) const override {
    loaded.push_back(index);
    texture = new FrameTexture(256, 256, 1, (traits & e_TextureTrait_Mask) != 0);
  }
  // Mutable because LoadAtlas is const and still has to record its calls.
  mutable std::vector<int> loaded;
};

// The text holds width, height and group count, then for each group the atlas index, the rectangle
// count and the rectangles.
TEST(PackedImageRectsTest, TextFormReadsAndWritesBackUnchanged) {
  const std::wstring texts[] = {L"640 480 1 (0 2 (0 0 0 256 0 256 1)(256 0 0 128 256 512 0))", L"100 50 0",
                                L"10 10 1 (3 1 (1 2 3 4 5 6 1))"};
  for (const std::wstring& text : texts)
    EXPECT_EQ(text, PackedImageRects(text).GetRectsString());

  // A rectangle is the target x and y, then the source as left, right, top, bottom. RectT takes
  // left, top, right, bottom, so 10 30 20 60 reads as (10, 20, 30, 60). A missing seventh number
  // means flagged and is written back as 1.
  PackedImageRects rects(L"640 480 1 (0 1 (5 6 10 30 20 60))");
  ASSERT_EQ(1u, rects.GetRects(0).size());
  const PackedImageRect& r = rects.GetRects(0)[0];
  EXPECT_EQ(RectT<int>(10, 20, 30, 60), r.source);
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(L"640 480 1 (0 1 (5 6 10 30 20 60 1))", rects.GetRectsString());
}

// Lists are indexed by atlas, so groups 2 and 0 make three lists with an empty one at 1. Writing
// back sorts the groups and leaves the empty one out.
TEST(PackedImageRectsTest, GroupsMayComeInAnyOrder) {
  PackedImageRects rects(L"64 64 2 (2 1 (0 0 0 8 0 8)) (0 1 (8 0 0 8 0 8 0))");
  EXPECT_EQ(3u, rects.GetListCount());
  // Starting at 9 shows that GetAtlases really writes both values.
  unsigned first = 9, last = 9;
  ASSERT_TRUE(rects.GetAtlases(first, last));
  EXPECT_EQ(0u, first);
  EXPECT_EQ(2u, last);
  EXPECT_EQ(L"64 64 2 (0 1 (8 0 0 8 0 8 0)) (2 1 (0 0 0 8 0 8 1))", rects.GetRectsString());
  EXPECT_FALSE(PackedImageRects(L"100 50 0").GetAtlases(first, last));
}

TEST(PackedImageRectsTest, MalformedTextsAreRefused) {
  const std::wstring texts[] = {
      L"10 10 1 (0 1 (0 0 0 8 0 8])",          // wrong closing bracket
      L"10 10 1 (0 1 (0 0 0 8 0 8)",           // group not closed
      L"10 10 1 0 1 (0 0 0 8 0 8))",           // group not opened
      L"10 10 1 (0 1 (0 0 x 8 0 8))",          // a number that cannot be read
      L"10 10 1 (4096 1 (0 0 0 8 0 8))",       // atlas index out of range
      L"10 10 4000000000 (0 0)",               // more groups than the text can hold
      L"10 10 1 (0 4000000000 (0 0 0 8 0 8))", // more rectangles than the text can hold
  };
  // Both huge counts fit an unsigned 32-bit number, so reading them succeeds; they have to be
  // refused by comparing them with the text's length.
  for (const std::wstring& text : texts)
    EXPECT_EQ("Invalid PackedImageRects string.", ErrorOf([&] { PackedImageRects rects(text); }))
        << CharConv::WToU8(text);
  // A header that cannot be read leaves no rectangles.
  EXPECT_EQ(0u, PackedImageRects(L"wide high").GetListCount());
}

// Each side fits an int, but their difference does not: 2000000000 - -2000000000 = 4000000000, and
// -2 - 2147483647 is one below the smallest int. The last check, 2000000000 wide, still fits.
TEST(PackedImageRectsTest, SidesBeyondTheIntegerRangeAreRefused) {
  const struct {
    const wchar_t* text;
    const char* rect;
  } cases[] = {
      {L"10 10 1 (0 1 (0 0 -2000000000 2000000000 0 8))", "(0 0 -2000000000 2000000000 0 8)"},
      {L"10 10 1 (0 1 (1 2 0 8 2147483647 -2 0))", "(1 2 0 8 2147483647 -2)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string("Invalid PackedImageRects string: rectangle ") + c.rect + " out of range.",
              ErrorOf([&] { PackedImageRects rects(c.text); }));
  EXPECT_EQ(1u, PackedImageRects(L"10 10 1 (0 1 (0 0 -1000000000 1000000000 0 8))").GetRects(0).size());
}

// AddRect skips the parser's range check, so the sprite itself must cope with a width of
// 4000000000, which an int cannot hold but a float holds exactly.
TEST(PackedSpriteTest, RectanglesAddedByHandWithWideSidesBuild) {
  SpriteScene scene;
  PackedImageRects rects(64, 64);
  rects.AddRect(0, PackedImageRect(0, 0, RectT<int>(-2000000000, 0, 2000000000, 8), true));
  FakeAtlasLoader atlases;
  RefCounterPtr<PackedSprite> sprite = new PackedSprite(*scene.renderer, rects, atlases, 0);
  EXPECT_EQ(4e9f, sprite->GetAtlasData().at(0).vertices[2].x);
}

// Flagged quads keep their order, 0 then 200, and make up the first 2 * 4 = 8 vertices. The
// unflagged ones follow from last to first, 300 then 100.
TEST(PackedSpriteTest, UnflaggedRectanglesDrawLastInReverseOrder) {
  SpriteScene scene;
  FakeAtlasLoader loader;
  PackedImageRects rects(L"400 100 1 (0 4 (0 0 0 10 0 10 1)(100 0 0 10 0 10 0)(200 0 0 10 0 10 1)"
                         L"(300 0 0 10 0 10 0))");
  RefCounterPtr<PackedSprite> sprite = new PackedSprite(*scene.renderer, rects, loader, 0);
  const PackedSprite::AtlasData& atlas = sprite->GetAtlasData().at(0);
  EXPECT_EQ(8u, atlas.flaggedVertexCount);
  const float expected[] = {0, 200, 300, 100};
  // Vertex 1 of each quad lies on its left side, so its x is the rectangle's target x.
  for (int q = 0; q < 4; ++q)
    EXPECT_EQ(expected[q], atlas.vertices[4 * q + 1].x) << q;
}

// Atlas 1 has no rectangles but lies between 0 and 2, so it is loaded too and gets no vertices.
// Path numbers are padded to three digits, and longer ones are kept whole. A layout without groups
// loads nothing and still takes its width from the header.
TEST(PackedSpriteTest, LoadsEveryAtlasBetweenTheFirstAndTheLast) {
  SpriteScene scene;
  FakeAtlasLoader loader;
  RefCounterPtr<PackedSprite> sprite = new PackedSprite(
      *scene.renderer, PackedImageRects(L"64 64 2 (2 1 (0 0 0 8 0 8)) (0 1 (8 0 0 8 0 8))"), loader, 0);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), loader.loaded);
  EXPECT_TRUE(sprite->GetAtlasData().at(1).vertices.empty());
  EXPECT_EQ(L"atlas012", loader.MakeAtlasTexturePath(L"atlas", 12));
  EXPECT_EQ(L"atlas1234", loader.MakeAtlasTexturePath(L"atlas", 1234));

  FakeAtlasLoader none;
  RefCounterPtr<PackedSprite> empty =
      new PackedSprite(*scene.renderer, PackedImageRects(L"100 50 0"), none, 0);
  EXPECT_TRUE(none.loaded.empty());
  EXPECT_EQ(100, empty->GetWidth());
}

TEST(PackedSpriteTest, UnrotatedSpritesDropQuadsOutsideTheWorld) {
  SpriteScene scene;
  FakeAtlasLoader loader;
  // Two 100-wide quads, the second one off the 800-wide world once moved by 700.
  PackedImageRects rects(L"300 100 1 (0 2 (0 0 0 100 0 100)(200 0 0 100 0 100))");
  RefCounterPtr<PackedSprite> sprite = new PackedSprite(*scene.renderer, rects, loader, 0);
  sprite->Placement().SetPosition(PointT<float>(700, 0));
  const auto drawnQuads = [&] { return QuadCount(DrawFrame(*scene.renderer, [&] { sprite->Render(); })); };
  EXPECT_EQ(1u, drawnQuads());
  // Once turned, the sprite sends all its quads without checking them one by one against the
  // world.
  sprite->SetRotationAngle(10);
  EXPECT_EQ(2u, drawnQuads());
}

TEST(PackedSpriteTest, OpaqueMaskLooksThroughTheQuads) {
  SpriteScene scene;
  FakeAtlasLoader loader;
  // Atlas pixels 100..200 land at 0..100; the atlas is opaque on its left half.
  RefCounterPtr<PackedSprite> sprite = new PackedSprite(
      *scene.renderer, PackedImageRects(L"300 100 1 (0 1 (0 0 100 200 0 100))"), loader, e_TextureTrait_Mask);
  RefCounterPtr<ImageMask> mask;
  ASSERT_TRUE(sprite->GetOpaqueMask(mask));
  // Points go through the quad to atlas pixels: x 10 becomes 110, left of the middle at 128, while
  // 50 becomes 150, right of it. 150 lies outside the quad.
  EXPECT_TRUE(mask->IsMaskPixel(PointT<int>(10, 10)));
  EXPECT_FALSE(mask->IsMaskPixel(PointT<int>(50, 10)));
  EXPECT_FALSE(mask->IsMaskPixel(PointT<int>(150, 10)));
  RefCounterPtr<PackedSprite> plain =
      new PackedSprite(*scene.renderer, PackedImageRects(L"300 100 1 (0 1 (0 0 100 200 0 100))"), loader, 0);
  EXPECT_FALSE(plain->GetOpaqueMask(mask));
  // The mask still came from the first sprite, where this pixel was opaque; the refused call must
  // not leave that answer behind.
  EXPECT_FALSE(mask->IsMaskPixel(PointT<int>(10, 10)));
}

} // namespace
