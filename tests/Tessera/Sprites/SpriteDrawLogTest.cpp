#include "SpriteTestDoubles.h"

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/WorldProjection.h>

#include <gtest/gtest.h>

using namespace tsr;
using namespace spritetest;

namespace {

// A 32x16 sprite at (100, 50) in a 512x384 world shown on a 1024x768
// window: where its drawn quad lands, in window pixels, turned and scaled.
TEST(SpriteDrawLogTest, ADrawnSpriteIsRecordedWhereTheProjectionAndItsTransformPutIt) {
  SpriteScene scene;
  scene.window->SetVideoMode(VideoMode(1024, 768, 32), false);
  const RefCounterPtr<WorldProjection> projection = new WorldProjection(RectT<float>(0, 0, 512, 384));
  scene.renderer->SetWorldProjection(projection.Get());
  const RefCounterPtr<Texture> texture = new FrameTexture(32, 16, 1, false);
  const RefCounterPtr<Sprite> sprite = new Sprite(*scene.renderer, *texture);
  sprite->Placement().SetPosition(PointT<float>(100, 50));
  sprite->SetRotationCenter(0.5f, 0.5f);
  const struct {
    float angle;
    float scale;
    RectT<float> window;
  } cases[] = {{0, 1, {200, 100, 264, 132}},
               // Turned a quarter about its centre (116, 58): 16 wide, 32 high.
               {90, 1, {216, 84, 248, 148}},
               {0, 2, {200, 100, 328, 164}}};
  SpriteDrawLog::SetEnabled(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    sprite->SetRotationAngle(c.angle);
    sprite->SetScaling(c.scale, c.scale);
    DrawFrame(*scene.renderer, [&] { sprite->Render(); });
    SpriteDrawing drawn;
    ASSERT_TRUE(SpriteDrawLog::Find(dynamic_cast<const void*>(sprite.Get()), drawn));
    EXPECT_NEAR(c.window.left, drawn.window.left, 0.01);
    EXPECT_NEAR(c.window.top, drawn.window.top, 0.01);
    EXPECT_NEAR(c.window.right, drawn.window.right, 0.01);
    EXPECT_NEAR(c.window.bottom, drawn.window.bottom, 0.01);
    EXPECT_FLOAT_EQ(2.0f, drawn.GetScale().x);
    SpriteDrawLog::Clear();
    EXPECT_FALSE(SpriteDrawLog::Find(*sprite, drawn)) << "cleared, nothing is kept";
  }
  // Off, nothing is kept.
  SpriteDrawLog::SetEnabled(false);
  DrawFrame(*scene.renderer, [&] { sprite->Render(); });
  SpriteDrawing drawn;
  EXPECT_FALSE(SpriteDrawLog::Find(*sprite, drawn));
}

// One sprite drawn at two places with another between: each place in
// drawing order, until the next frame draws it again.
TEST(SpriteDrawLogTest, ASpriteDrawnAtSeveralPlacesInAFrameGivesEachPlaceInDrawingOrder) {
  SpriteScene scene;
  const RefCounterPtr<Texture> texture = new FrameTexture(10, 10, 1, false);
  const RefCounterPtr<Sprite> shared = new Sprite(*scene.renderer, *texture);
  const RefCounterPtr<Sprite> other = new Sprite(*scene.renderer, *texture);
  const auto at = [](Sprite& sprite, float x) {
    sprite.Placement().SetPosition(PointT<float>(x, 0));
    sprite.Render();
  };
  SpriteDrawLog::SetEnabled(true);
  DrawFrame(*scene.renderer, [&] {
    at(*shared, 10);
    at(*other, 20);
    at(*shared, 30);
  });
  scene.renderer->Display();
  std::vector<SpriteDrawing> drawn = SpriteDrawLog::FindAll(*shared);
  ASSERT_EQ(2u, drawn.size());
  EXPECT_FLOAT_EQ(10, drawn[0].window.left);
  EXPECT_FLOAT_EQ(30, drawn[1].window.left);
  SpriteDrawing last;
  ASSERT_TRUE(SpriteDrawLog::Find(*other, last));
  EXPECT_LT(drawn[0].order, last.order);
  EXPECT_LT(last.order, drawn[1].order);
  ASSERT_TRUE(SpriteDrawLog::Find(*shared, last));
  EXPECT_FLOAT_EQ(30, last.window.left) << "the last drawing";
  // The next frame draws it once: its drawings of the frame before are gone;
  // the other sprite, not drawn, keeps its own.
  DrawFrame(*scene.renderer, [&] { at(*shared, 50); });
  scene.renderer->Display();
  drawn = SpriteDrawLog::FindAll(*shared);
  ASSERT_EQ(1u, drawn.size());
  EXPECT_FLOAT_EQ(50, drawn[0].window.left);
  EXPECT_EQ(0, drawn[0].order);
  EXPECT_EQ(1u, SpriteDrawLog::FindAll(*other).size());
  SpriteDrawLog::SetEnabled(false);
  EXPECT_TRUE(SpriteDrawLog::FindAll(*shared).empty());
}

} // namespace
