/*
 * Tests single sprites through their getters and through the draws that a fake scene records. The
 * fixture makes a sprite over a fake texture and draws frames on a renderer of its own for each
 * test. The cases cover frame wrapping, progress bar clipping, alpha, culling, masks and
 * cross-fading. The last one switches on the static draw log, checks a sprite's window box and
 * map, and switches it off again.
 */
#include "SpriteTestDoubles.h"

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tsr;
using namespace spritetest;

namespace {

class SpriteTest : public ::testing::Test {
protected:
  RefCounterPtr<Sprite> Make(int width, int height, unsigned frames, bool mask = false) {
    RefCounterPtr<Texture> texture = new FrameTexture(width, height, frames, mask);
    return new Sprite(*scene.renderer, *texture);
  }
  std::vector<Draw> DrawFrame(const std::function<void()>& body) {
    // The member hides the free function of the same name, so the call has to name the namespace.
    return spritetest::DrawFrame(*scene.renderer, body);
  }

  SpriteScene scene;
};

// Frames wrap by the count of 4: -0.5 + 4 = 3.5, 9 - 2 * 4 = 1, and -4 gives 0 rather than 4. The
// index is the whole part.
TEST_F(SpriteTest, FramesWrapIntoTheFrameCount) {
  const struct {
    float set;
    float frame;
    unsigned index;
  } cases[] = {{-0.5f, 3.5f, 3}, {9, 1, 1}, {2.25f, 2.25f, 2}, {-4, 0, 0}};
  for (const auto& c : cases) {
    RefCounterPtr<Sprite> sprite = Make(16, 16, 4);
    sprite->SetFrame(c.set);
    EXPECT_FLOAT_EQ(c.frame, sprite->GetFrame()) << c.set;
    EXPECT_EQ(c.index, sprite->GetFrameIndex()) << c.set;
    EXPECT_EQ(c.index, sprite->GetRenderingParams().frame0) << c.set;
  }
}

TEST_F(SpriteTest, AFrameJustBelowZeroFoldsToTheLastAndNonFiniteIsIgnored) {
  RefCounterPtr<Sprite> sprite = Make(16, 16, 4);
  // In float, -1e-9 + 4 rounds to exactly 4, an index past the last frame, so plain wrapping is
  // not enough here.
  sprite->SetFrame(-1e-9f);
  EXPECT_EQ(3u, sprite->GetFrameIndex());
  EXPECT_LT(sprite->GetFrame(), 4.0f);
  sprite->SetFrame(1);
  // Neither value can be wrapped into a frame, so the 1 set before must survive both calls.
  sprite->SetFrame(std::numeric_limits<float>::quiet_NaN());
  sprite->SetFrame(std::numeric_limits<float>::infinity());
  EXPECT_EQ(1.0f, sprite->GetFrame());
  EXPECT_EQ(1u, sprite->GetFrameIndex());
}

// A share of 0.25 keeps 50 of 200 pixels across or 25 of 100 down, on the side where the bar
// starts. One whole frame adds the full width: 200 + 50 = 250. An unknown direction leaves the
// frame uncut.
TEST_F(SpriteTest, ProgressBarsClipTheRightShare) {
  const struct {
    e_ProgressBarDirection direction;
    int whole;
    RectT<int> clip;
  } cases[] = {
      {e_ProgressBarDirection_LeftRight, 0, RectT<int>(0, 0, 50, 100)},
      {e_ProgressBarDirection_RightLeft, 0, RectT<int>(150, 0, 200, 100)},
      {e_ProgressBarDirection_TopBottom, 0, RectT<int>(0, 0, 200, 25)},
      {e_ProgressBarDirection_BottomTop, 0, RectT<int>(0, 75, 200, 100)},
      {e_ProgressBarDirection_LeftRight, 1, RectT<int>(0, 0, 250, 100)},
      {static_cast<e_ProgressBarDirection>(7), 0, RectT<int>(0, 0, 200, 100)},
  };
  for (const auto& c : cases) {
    RefCounterPtr<Sprite> sprite = Make(200, 100, 1);
    MakeProgressBarEx(c.direction, c.whole, 0.25f, *sprite);
    EXPECT_EQ(c.clip, sprite->GetClipRect()) << c.direction << " " << c.whole;
    // Clipping does not change the size the sprite reports.
    EXPECT_EQ(200, sprite->GetWidth());
  }
  EXPECT_EQ(e_ProgressBarDirection_BottomTop, StringToProgressBarDirection(L"bottomtop"));
  // An unknown word falls back to left to right.
  EXPECT_EQ(e_ProgressBarDirection_LeftRight, StringToProgressBarDirection(L"diagonal"));
}

TEST_F(SpriteTest, AClippedSpriteDrawsOnlyItsShareInPlace) {
  RefCounterPtr<Sprite> sprite = Make(200, 100, 1);
  sprite->Placement().SetPosition(PointT<float>(10, 20));
  MakeProgressBar(e_ProgressBarDirection_RightLeft, 0.25f, *sprite);
  std::vector<Draw> draws = DrawFrame([&] { sprite->Render(); });
  ASSERT_EQ(1u, draws.size());
  // The clip is 150..200 within the frame; moved by the sprite's x of 10 it gives 160..210. The
  // drawn part stays where it was in the full picture and does not slide to the sprite's corner.
  EXPECT_EQ((std::vector<float>{160, 160, 210, 210}), draws[0].positions);

  // Larger than the frame: cut to it; outside it: an empty quad.
  sprite->SetClipRect(RectT<int>(-50, -50, 500, 500));
  draws = DrawFrame([&] { sprite->Render(); });
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ((std::vector<float>{10, 10, 210, 210}), draws[0].positions);
  sprite->SetClipRect(RectT<int>(300, 0, 400, 100));
  draws = DrawFrame([&] { sprite->Render(); });
  ASSERT_EQ(1u, draws.size());
  // The clip starts at 300, past the frame's 200, yet one draw is still made: a quad of no width
  // at the sprite's own x.
  EXPECT_EQ((std::vector<float>{10, 10, 10, 10}), draws[0].positions);
}

// The drawn alpha is the product, 128 * 0.5 = 64, while GetColor still returns the colour as set.
// A sprite alpha above 1 is cut to 1, so 2 gives 128 and not 256.
TEST_F(SpriteTest, ColourAlphaAndTheSpriteAlphaMultiply) {
  RefCounterPtr<Sprite> sprite = Make(16, 16, 1);
  sprite->SetColor(Color(10, 20, 30, 128), e_EnvColorMode_Add);
  sprite->SetAlpha(0.5f);
  EXPECT_EQ(Color(10, 20, 30, 64), sprite->GetRenderingParams().color);
  EXPECT_EQ(Color(10, 20, 30, 128), sprite->GetColor());
  EXPECT_EQ(e_EnvColorMode_Add, sprite->GetColorMode());
  sprite->SetAlpha(2);
  EXPECT_EQ(1.0f, sprite->GetAlpha());
  EXPECT_EQ(128, sprite->GetRenderingParams().color.a);
}

// An alpha of 0 draws nothing, and neither does a sprite whose left side just touches the world's
// edge at 800. A turned sprite is not tested against the edge, so the one at 900 is the single
// draw.
TEST_F(SpriteTest, InvisibleSpritesTakeAPositionButDrawNothing) {
  RefCounterPtr<Sprite> faded = Make(16, 16, 1);
  faded->SetAlpha(0);
  RefCounterPtr<Sprite> touching = Make(16, 16, 1);
  touching->Placement().SetPosition(PointT<float>(800, 100));
  RefCounterPtr<Sprite> rotated = Make(16, 16, 1);
  rotated->Placement().SetPosition(PointT<float>(900, 100));
  rotated->SetRotationAngle(30);
  const std::vector<Draw> draws = DrawFrame([&] {
    faded->Render();
    touching->Render();
    rotated->Render();
  });
  EXPECT_FALSE(touching->IsInViewArea());
  EXPECT_TRUE(rotated->IsInViewArea());
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(30.0f, draws[0].angle);
  // The z positions rise in the order of the Render calls, so a sprite that draws nothing still
  // takes its place and the order does not depend on what is visible.
  EXPECT_LT(faded->GetZPosition().object, touching->GetZPosition().object);
  EXPECT_LT(touching->GetZPosition().object, rotated->GetZPosition().object);
}

// The fake mask is opaque on the left half, pixels 0 to 7 of 16, so 2 hits and 12 misses. Without
// a texture mask the call fails and the pointer stays null.
TEST_F(SpriteTest, OpaqueMaskComesFromTheTextureMask) {
  RefCounterPtr<ImageMask> mask;
  EXPECT_FALSE(Make(16, 16, 1)->GetOpaqueMask(mask));
  EXPECT_FALSE(mask);
  ASSERT_TRUE(Make(16, 16, 1, true)->GetOpaqueMask(mask));
  EXPECT_TRUE(mask->IsMaskPixel(PointT<int>(2, 2)));
  EXPECT_FALSE(mask->IsMaskPixel(PointT<int>(12, 2)));
}

TEST_F(SpriteTest, CrossFadeDrawsBothTexturesAndLetsTheSecondGo) {
  RefCounterPtr<Sprite> from = Make(16, 16, 2);
  RefCounterPtr<Sprite> to = Make(16, 16, 2);
  to->SetFrame(1);
  const std::vector<Draw> draws = DrawFrame([&] { from->RenderTwoSpritesBlend(*to, 0.25f); });
  // Both sprites go into one draw, with the first one's texture as the main one.
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(&from->GetTexture(), draws[0].texture);
  // The second texture is set just for the blend; left in the parameters, it could show up in a
  // later plain Render.
  EXPECT_FALSE(from->GetRenderingParams().texture1);
}

} // namespace

TEST_F(SpriteTest, TheDrawLogHoldsTheDrawnBoxOnTheWindowAndTheMapItWasDrawnWith) {
  RefCounterPtr<Sprite> sprite = Make(40, 20, 1);
  sprite->Placement().SetPosition(PointT<float>(100, 50));
  sprite->SetRotationCenter(0.5f, 0.5f);
  sprite->SetRotationAngle(90);
  // A world of half the window's size: every world unit is drawn as two pixels.
  const RefCounterPtr<WorldProjection> half = new WorldProjection(RectT<float>(0, 0, 400, 300));
  SpriteDrawing drawing;
  DrawFrame([&] { sprite->Render(); });
  EXPECT_FALSE(SpriteDrawLog::Find(*sprite, drawing)) << "off until switched on";
  SpriteDrawLog::SetEnabled(true);
  DrawFrame([&] {
    // The projection is swapped for this draw alone and put back within the frame, so the entry
    // has to keep the map that was in use when the sprite was drawn.
    const RefCounterPtr<WorldProjection> previous = scene.renderer->SetWorldProjection(half.Get());
    sprite->Render();
    scene.renderer->SetWorldProjection(previous.Get());
  });
  ASSERT_TRUE(SpriteDrawLog::Find(*sprite, drawing));
  // Turned about its centre (120, 60): 20 wide and 40 high in the world.
  EXPECT_NEAR(220, drawing.window.left, 0.01);
  // The box is the centre less and plus half of each side, doubled: (120 - 10) * 2 = 220 and (60 -
  // 20) * 2 = 80, then (120 + 10) * 2 = 260 and (60 + 20) * 2 = 160.
  EXPECT_NEAR(80, drawing.window.top, 0.01);
  EXPECT_NEAR(260, drawing.window.right, 0.01);
  EXPECT_NEAR(160, drawing.window.bottom, 0.01);
  // The renderer has its former projection back by now, so (240, 120) can only come from the map
  // kept in the entry.
  const PointT<float> centre = drawing.map.WorldToWindowFloat(PointT<float>(120, 60));
  EXPECT_NEAR(240, centre.x, 0.01);
  EXPECT_NEAR(120, centre.y, 0.01);
  const Sprite* gone = sprite.Get();
  // Entries are found by sprite, so releasing one must drop its entry; otherwise a new sprite at
  // the same address could be given the old box.
  sprite = nullptr;
  EXPECT_FALSE(SpriteDrawLog::Find(*gone, drawing)) << "a released sprite is forgotten";
  // The switch is shared by the tests of one run; left on, it would break the check that the log
  // starts off.
  SpriteDrawLog::SetEnabled(false);
}
