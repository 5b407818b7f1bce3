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

} // namespace
