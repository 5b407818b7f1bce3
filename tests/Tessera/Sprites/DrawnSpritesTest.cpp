/*
 * Draws a sprite through a projection with recording on and compares the recorded entry with
 * window pixels worked out by hand. Each case sets the transform, draws one frame, then takes the
 * entries. Recording is a static switch, so the test turns it off at the end and checks that a
 * further frame leaves nothing to take.
 */
#include "SpriteTestDoubles.h"

#include <Tessera/Graphics/DrawnSprites.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <gtest/gtest.h>

using namespace tsr;
using namespace spritetest;

namespace {

// A 32x16 sprite at (100, 50) in a 512x384 world shown on a 1024x768
// window: where its drawn quad lands, in window pixels, turned and scaled.
TEST(DrawnSpritesTest, ADrawnSpriteIsRecordedWhereTheProjectionAndItsTransformPutIt) {
  SpriteScene scene;
  scene.window->SetVideoMode(VideoMode(1024, 768, 32), false);
  const RefCounterPtr<WorldProjection> projection = new WorldProjection(RectT<float>(0, 0, 512, 384));
  scene.renderer->SetWorldProjection(projection.Get());
  const RefCounterPtr<Texture> texture = new FrameTexture(32, 16, 1, false);
  const RefCounterPtr<Sprite> sprite = new Sprite(*scene.renderer, *texture);
  sprite->Placement().SetPosition(PointT<float>(100, 50));
  sprite->SetRotationCenter(0.5f, 0.5f);
  // The projection doubles world units (1024 / 512 = 2), so the plain quad (100, 50)-(132, 66)
  // lands at (200, 100)-(264, 132). Scaling keeps the top left corner in place although the
  // rotation centre is the middle.
  const struct {
    float angle;
    float scale;
    RectT<float> window;
  } cases[] = {{0, 1, {200, 100, 264, 132}},
               // Turned a quarter about its centre (116, 58): 16 wide, 32 high.
               {90, 1, {216, 84, 248, 148}},
               {0, 2, {200, 100, 328, 164}}};
  DrawnSprites::Enable(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    sprite->SetRotationAngle(c.angle);
    sprite->SetScaling(c.scale, c.scale);
    DrawFrame(*scene.renderer, [&] { sprite->Render(); });
    const std::vector<DrawnSprites::Entry> drawn = DrawnSprites::Take();
    // Exactly one entry in each pass also means that those of the pass before are gone.
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(sprite.Get(), drawn[0].graphic);
    EXPECT_NEAR(c.window.left, drawn[0].window.left, 0.01);
    EXPECT_NEAR(c.window.top, drawn[0].window.top, 0.01);
    EXPECT_NEAR(c.window.right, drawn[0].window.right, 0.01);
    EXPECT_NEAR(c.window.bottom, drawn[0].window.bottom, 0.01);
    // This is the projection's scale alone: it stays 2 when the sprite itself is doubled.
    EXPECT_FLOAT_EQ(2.0f, drawn[0].scale.x);
  }
  // Off, nothing is kept.
  DrawnSprites::Enable(false);
  DrawFrame(*scene.renderer, [&] { sprite->Render(); });
  EXPECT_TRUE(DrawnSprites::Take().empty());
}

} // namespace
