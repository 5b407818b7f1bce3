/*
 * Checks how TiledSprite cuts a picture into textures, scrolls it, joins the tiles' masks and
 * copes with tiles that cannot be made. The tests lower the renderer's texture limit, build the
 * sprite and then compare the rectangles requested from the renderer, the quads drawn or the tiles
 * held. FailingTiles replaces the image as the source of tiles to provoke a failure at a chosen
 * point.
 */
#include "SpriteTestDoubles.h"

#include <Tessera/Graphics/ImageTilesLoader.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/TiledSprite.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace tsr;
using namespace spritetest;

namespace {

TEST(TiledSpriteTest, TileSizesArePowersOfTwoWithinTheTextureLimit) {
  // A request of 0 takes the largest power of two within the limit, so 2000 gives 1024. Other
  // sizes are rounded up, 300 to 512, and then held to the limit, here 256. The result does not
  // drop below 1, even for a limit of 0.
  const struct {
    int requested, maxTexture, result;
  } cases[] = {{0, 1024, 1024}, {0, 2000, 1024}, {300, 1024, 512},
               {300, 256, 256}, {-5, 0, 1},      {64, 4096, 64}};
  for (const auto& c : cases)
    EXPECT_EQ(c.result, TiledSprite::CheckTileSize(c.requested, c.maxTexture))
        << c.requested << " " << c.maxTexture;
}

TEST(TiledSpriteTest, ALargePictureIsCutIntoShrinkingTiles) {
  SpriteScene scene;
  scene.renderer->maxTextureSize = 1024;
  RefCounterPtr<Image> image = new Image(1500, 600, e_PixelType_RGBA8);
  // Across, 1024 leaves 476, then 256 leaves 220, 128 leaves 92 and 64 leaves 28. Down, 512 leaves
  // 88 and 64 leaves 24. Tiles do not shrink below the 64 passed here; the last ones cover the
  // remainder. Five columns by three rows make 15 tiles.
  RefCounterPtr<TiledSprite> sprite = new TiledSprite(*scene.renderer, *image, 0, 64, 0);
  ASSERT_EQ(15u, sprite->GetTiles().size());
  std::set<int> columns, rows;
  for (const RectT<int>& r : scene.renderer->created) {
    columns.insert(r.left);
    rows.insert(r.top);
  }
  EXPECT_EQ((std::set<int>{0, 1024, 1280, 1408, 1472}), columns);
  EXPECT_EQ((std::set<int>{0, 512, 576}), rows);
  EXPECT_EQ(RectT<int>(1472, 576, 1500, 600), scene.renderer->created.back());
  const PointT<float> last = sprite->GetTiles().back()->Placement().GetPosition(false);
  EXPECT_EQ(PointT<float>(1472, 576), last);
  EXPECT_EQ(1500, sprite->GetWidth());
}

// The left edges of everything a frame drew.
std::multiset<float> Lefts(SpriteScene& scene, TiledSprite& sprite) {
  std::multiset<float> lefts;
  for (const Draw& d : DrawFrame(*scene.renderer, [&] { sprite.Render(); }))
    for (std::size_t i = 0; i < d.positions.size(); i += 4)
      lefts.insert(d.positions[i]);
  return lefts;
}

TEST(TiledSpriteTest, ScrollingByAWholeWidthLooksUnscrolled) {
  SpriteScene scene;
  scene.renderer->maxTextureSize = 256;
  RefCounterPtr<Image> image = new Image(384, 128, e_PixelType_RGBA8);
  // A limit of 256 cuts the width of 384 into tiles of 256 and 128, so at position 100 they start
  // at 100 and 356.
  RefCounterPtr<TiledSprite> sprite = new TiledSprite(*scene.renderer, *image, 0, 64, 0);
  sprite->Placement().SetPosition(PointT<float>(100, 50));
  const std::multiset<float> plain = Lefts(scene, *sprite);
  EXPECT_EQ((std::multiset<float>{100, 356}), plain);
  sprite->SetContentsScroll(384, 0);
  EXPECT_EQ(plain, Lefts(scene, *sprite));

  // Half a tile: the first tile shows at both ends.
  sprite->SetContentsScroll(128, 0);
  // The tiles move left, to 100 - 128 = -28 and 356 - 128 = 228, and the first one is repeated a
  // picture width later, at -28 + 384 = 356.
  EXPECT_EQ((std::multiset<float>{-28, 228, 356}), Lefts(scene, *sprite));
}

TEST(TiledSpriteTest, AnEmptyPictureScrollsWithoutDrawing) {
  SpriteScene scene;
  RefCounterPtr<Image> image = new Image(128, 128, e_PixelType_RGBA8);
  RefCounterPtr<TiledSprite> sprite = new TiledSprite(*scene.renderer, *image, 0, 64, 0);
  // A width of 0 leaves nothing to wrap the offset by, so 10 a second for 1.5 seconds stays 15.
  sprite->SetSpriteSize(PointT<int>(0, 128));
  sprite->AnimateScroll(10, 0, 1.5f);
  EXPECT_EQ(15.0, sprite->GetContentsScroll().x);
  EXPECT_TRUE(Lefts(scene, *sprite).empty());
}

TEST(TiledSpriteTest, OpaqueMaskJoinsTheTilesMasks) {
  SpriteScene scene;
  scene.renderer->maxTextureSize = 64;
  // A limit of 64 gives two tiles, opaque for x 0 to 31 and 64 to 95. The point at 70 proves that
  // the second mask is shifted by its tile's position, and the one at 200 that points outside are
  // not part of the mask.
  RefCounterPtr<Image> image = new Image(128, 64, e_PixelType_RGBA8);
  RefCounterPtr<ImageMask> mask;
  // Each 64-wide tile is opaque on its left half.
  ASSERT_TRUE(RefCounterPtr<TiledSprite>(new TiledSprite(*scene.renderer, *image, e_TextureTrait_Mask, 64, 0))
                  ->GetOpaqueMask(mask));
  EXPECT_TRUE(mask->IsMaskPixel(PointT<int>(10, 5)));
  EXPECT_FALSE(mask->IsMaskPixel(PointT<int>(40, 5)));
  EXPECT_TRUE(mask->IsMaskPixel(PointT<int>(70, 5)));
  EXPECT_FALSE(mask->IsMaskPixel(PointT<int>(200, 5)));
  EXPECT_FALSE(
      RefCounterPtr<TiledSprite>(new TiledSprite(*scene.renderer, *image, 0, 64, 0))->GetOpaqueMask(mask));
}

// Gives its tiles from the scene's renderer, or none from the given tile on.
class FailingTiles : public ImageTilesLoader {
public:
  FailingTiles(Renderer& renderer, Image& image, std::size_t failAt)
      : m_tiles(renderer, image), m_failAt(failAt) {}
  int GetImageWidth() const override { return m_tiles.GetImageWidth(); }
  int GetImageHeight() const override { return m_tiles.GetImageHeight(); }
  void CreateTileSprite(const RectT<int>& rect, int traits, RefCounterPtr<Sprite>& sprite) const override {
    // The counter is compared before it goes up: failAt 1 gives one tile and then null, failAt 0
    // gives none at all.
    if (m_made++ >= m_failAt)
      sprite = nullptr;
    else
      m_tiles.CreateTileSprite(rect, traits, sprite);
  }

private:
  impl::ImageTilesLoaderFromImage m_tiles;
  std::size_t m_failAt;
  // Mutable because CreateTileSprite is const.
  mutable std::size_t m_made = 0;
};

TEST(TiledSpriteTest, ATileThatCannotBeMadeFailsThePictureAndKeepsTheShownOne) {
  SpriteScene scene;
  scene.renderer->maxTextureSize = 256;
  RefCounterPtr<Image> image = new Image(384, 128, e_PixelType_RGBA8);
  RefCounterPtr<TiledSprite> sprite = new TiledSprite(*scene.renderer, *image, 0, 64, 0);
  // A copy of the pointers, so the later comparison shows that these very sprites are still in
  // place.
  const std::vector<RefCounterPtr<Sprite>> shown = sprite->GetTiles();
  RefCounterPtr<Image> larger = new Image(512, 256, e_PixelType_RGBA8);
  // The larger picture needs two tiles, of which the second fails. The old tiles and size may be
  // replaced only after the whole new set has been made.
  EXPECT_THROW(sprite->SetImage(FailingTiles(*scene.renderer, *larger, 1)), Exception);
  EXPECT_EQ(shown, sprite->GetTiles());
  EXPECT_EQ(384, sprite->GetWidth());
  // A constructor has no earlier picture to keep, so the failure reaches the caller as well.
  EXPECT_THROW(TiledSprite(*scene.renderer, FailingTiles(*scene.renderer, *image, 0), 0, 64, 0), Exception);
}

} // namespace
