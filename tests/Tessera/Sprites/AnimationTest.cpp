/*
 * Steps sprite animations and path travel by fixed times and checks the frame, placement and alpha
 * they leave behind. The fixture builds a sprite on a texture with a chosen number of frames and
 * an animation that drives it. AnimateAll and the travel's Animate are handed the elapsed time, so
 * most results can be worked out by hand; the pause test alone reads the renderer's clock.
 */
#include "SpriteTestDoubles.h"

#include <Tessera/Graphics/AnimateTraveling.h>
#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteAnimation.h>

#include <gtest/gtest.h>

using namespace tsr;
using namespace spritetest;

namespace {

class SpriteAnimationTest : public ::testing::Test {
protected:
  // Keeps the sprite in the fixture so that a test can look at what the returned animation did to
  // it. A second call would replace that sprite.
  RefCounterPtr<SpriteAnimation> Make(unsigned frames) {
    RefCounterPtr<Texture> texture = new FrameTexture(16, 16, frames);
    sprite = new Sprite(*scene.renderer, *texture);
    return new SpriteAnimation(scene.renderer->GetMainClock(), *sprite);
  }
  // Advances in steps of a tenth of a second.
  static void Run(SpriteAnimation& animation, int tenths) {
    for (int i = 0; i < tenths; ++i)
      animation.AnimateAll(0.1f);
  }

  // Declared before the sprite, so the sprite's reference is dropped while the scene and its
  // renderer still exist.
  SpriteScene scene;
  RefCounterPtr<Sprite> sprite;
};

TEST_F(SpriteAnimationTest, AnUnloopedAnimationEndsOnItsLastFrame) {
  RefCounterPtr<SpriteAnimation> animation = Make(10);
  animation->SetFrameRate(5);
  animation->SetFrameLoop(false, 0);
  // Ten frames at 5 a second last 2 seconds: after 19 tenths the frame is about 9.5, and the 20th
  // tenth ends the run.
  Run(*animation, 19);
  EXPECT_FALSE(animation->IsAnimationOver());
  Run(*animation, 1);
  EXPECT_TRUE(animation->IsAnimationOver());
  EXPECT_EQ(9u, sprite->GetFrameIndex());
  // The end value stays just under 10, as a full 10 would give an index past the last frame.
  EXPECT_NEAR(9.99999f, sprite->GetFrame(), 1e-4f);
  Run(*animation, 5);
  EXPECT_EQ(9u, sprite->GetFrameIndex());
  animation->Reset();
  EXPECT_EQ(0u, sprite->GetFrameIndex());
  EXPECT_FALSE(animation->IsAnimationOver());
}

TEST_F(SpriteAnimationTest, TheEndOfALongAnimationStaysOnItsLastFrame) {
  RefCounterPtr<SpriteAnimation> animation = Make(1000);
  animation->SetFrameRate(1000);
  animation->SetFrameLoop(false, 0);
  // Near 1000 neighbouring floats lie about 0.00006 apart, so 999.99999 rounds to 1000. The margin
  // that suits ten frames would give index 1000 here instead of 999.
  animation->AnimateAll(1.5f);
  EXPECT_TRUE(animation->IsAnimationOver());
  EXPECT_EQ(999u, sprite->GetFrameIndex());
}

TEST_F(SpriteAnimationTest, ALoopRestsForItsDelay) {
  RefCounterPtr<SpriteAnimation> animation = Make(10);
  animation->SetFrameRate(5);
  animation->SetFrameLoop(true, 0.5f);
  // The loop takes 2 seconds and rests until 2.5. At 2.4 seconds frame 0 still shows; at 2.7
  // seconds 0.2 seconds of the new round have passed, one frame at 5 a second.
  Run(*animation, 20);
  EXPECT_EQ(0u, sprite->GetFrameIndex());
  Run(*animation, 4);
  EXPECT_EQ(0u, sprite->GetFrameIndex());
  Run(*animation, 3);
  EXPECT_EQ(1u, sprite->GetFrameIndex());
  EXPECT_FALSE(animation->IsAnimationOver());
}

TEST_F(SpriteAnimationTest, WhichAnimatorsHoldTheAnimationOpen) {
  RefCounterPtr<SpriteAnimation> animation = Make(4);
  EXPECT_TRUE(animation->IsAnimationOver());
  // Turning and fading have no end of their own and do not count as running, nor does a frame rate
  // of zero. Moving does count.
  animation->SetRotateSpeed(90);
  animation->SetAlphaChangeSpeed(-1);
  EXPECT_TRUE(animation->IsAnimationOver());
  animation->SetFrameRate(0);
  EXPECT_TRUE(animation->IsAnimationOver());
  animation->SetMoveSpeed(10, 0);
  EXPECT_FALSE(animation->IsAnimationOver());
}

TEST_F(SpriteAnimationTest, TurnsScalesFadesAndMoves) {
  RefCounterPtr<SpriteAnimation> animation = Make(4);
  // An angle of 400 reads back as 40, and Reset returns to that angle.
  sprite->SetRotationAngle(400);
  animation->SetRotateSpeed(90);
  EXPECT_FLOAT_EQ(40, sprite->GetRotationAngle());
  animation->SetScaleSpeed(2, 2);
  animation->SetAlphaChangeSpeed(-0.25f);
  animation->SetMoveSpeed(10, -20);
  animation->AnimateAll(0.5f);
  // The scale speed is a factor per second, so half a second gives the square root of 2 and the
  // second half completes the 2. Angle, alpha and position grow by addition: 40 + 90 = 130 and 1 -
  // 0.25 = 0.75.
  EXPECT_NEAR(1.41421f, sprite->GetScaling().x, 1e-4f);
  animation->AnimateAll(0.5f);
  EXPECT_FLOAT_EQ(130, sprite->GetRotationAngle());
  EXPECT_FLOAT_EQ(2, sprite->GetScaling().y);
  EXPECT_FLOAT_EQ(0.75f, sprite->GetAlpha());
  EXPECT_EQ(PointT<float>(10, -20), sprite->Placement().GetPosition(false));
  EXPECT_EQ(PointT<float>(2, 2), animation->GetScaleSpeed());
  animation->Reset();
  EXPECT_FLOAT_EQ(40, sprite->GetRotationAngle());
  EXPECT_FLOAT_EQ(1, sprite->GetAlpha());
}

TEST_F(SpriteAnimationTest, PausedAnimationsIgnoreTheClock) {
  RefCounterPtr<SpriteAnimation> animation = Make(10);
  animation->SetFrameRate(5);
  scene.renderer->Display();
  scene.renderer->Display();
  // Animate takes its step from this clock, so one unpaused call at 5 frames a second moves the
  // frame by five times this delta.
  const float delta = scene.renderer->GetMainClock().GetTimeDelta();
  animation->SetPause(true);
  animation->Animate();
  EXPECT_EQ(0.0f, sprite->GetFrame());
  animation->SetPause(false);
  animation->Animate();
  EXPECT_FLOAT_EQ(5 * delta, sprite->GetFrame());
}

TEST_F(SpriteAnimationTest, NeutralAnswersWithoutAnimators) {
  RefCounterPtr<SpriteAnimation> animation = Make(4);
  // Both start away from the expected answers, so the test fails if GetFrameLoop leaves either one
  // unwritten.
  bool loop = true;
  float delay = 1;
  animation->GetFrameLoop(&loop, &delay);
  EXPECT_FALSE(loop);
  EXPECT_EQ(0.0f, delay);
  EXPECT_EQ(PointT<float>(1, 1), animation->GetScaleSpeed());
  EXPECT_EQ(PointT<float>(), animation->GetMoveSpeed());
  EXPECT_EQ(0.0f, animation->GetFrameRate());
}

// A graphic with a placement only.
RefCounterPtr<FillRect> Walker(SpriteScene& scene, const PointT<float>& at) {
  RefCounterPtr<FillRect> rect = new FillRect(*scene.renderer, 1, 1, Color::White());
  rect->Placement().SetPosition(at);
  return rect;
}

TEST(AnimateTravelingTest, WalksThePathAtItsSpeedAndStops) {
  SpriteScene scene;
  RefCounterPtr<FillRect> g = Walker(scene, PointT<float>());
  RefCounterPtr<AnimateTraveling> travel =
      new AnimateTraveling(e_TravelMode_Once, PointT<float>(), 50, {PointT<float>(100, 0)});
  EXPECT_TRUE(travel->Animate(*g, 1, nullptr));
  EXPECT_EQ(PointT<float>(50, 0), g->Placement().GetPosition(false));
  EXPECT_TRUE(travel->Animate(*g, 1, nullptr));
  EXPECT_EQ(PointT<float>(100, 0), g->Placement().GetPosition(false));
  // The second step lands exactly on the end and still answers true; it takes a further call that
  // finds nothing left to walk to stop.
  EXPECT_FALSE(travel->Animate(*g, 1, nullptr));
  EXPECT_TRUE(travel->IsStopped());
}

TEST(AnimateTravelingTest, ModesAtTheEndOfThePath) {
  const struct {
    e_TravelMode mode;
    int steps; // of a quarter second
    PointT<float> at;
    bool goesOn;
  } cases[] = {
      // Start (0, 0), path (40, 0) then (0, 30), speed 40: the end is reached
      // after 7 steps; the step that finds it there turns round.
      {e_TravelMode_Once, 12, PointT<float>(40, 30), false},
      {e_TravelMode_Cycle, 12, PointT<float>(8, 6), true},        // straight back towards the start
      {e_TravelMode_TwoWay, 20, PointT<float>(0, 0), false},      // there and back, then stops
      {e_TravelMode_TwoWayCycle, 20, PointT<float>(40, 0), true}, // and out again
  };
  // Each step covers 10 units and the turning step covers none. Cycle: 7 steps out, 1 to turn,
  // then 4 steps make 40 of the 50 units back, leaving a fifth of (40, 30), which is (8, 6). The
  // two-way modes are back at the start after 15 steps and notice it at the 16th; the cycling one
  // then walks 40 units out again.
  for (const auto& c : cases) {
    SpriteScene scene;
    RefCounterPtr<FillRect> g = Walker(scene, PointT<float>());
    RefCounterPtr<AnimateTraveling> travel =
        new AnimateTraveling(c.mode, PointT<float>(), 40, {PointT<float>(40, 0), PointT<float>(0, 30)});
    bool goesOn = true;
    for (int i = 0; i < c.steps; ++i)
      goesOn = travel->Animate(*g, 0.25f, nullptr);
    const PointT<float> at = g->Placement().GetPosition(false);
    EXPECT_NEAR(c.at.x, at.x, 1e-3f) << c.mode;
    EXPECT_NEAR(c.at.y, at.y, 1e-3f) << c.mode;
    EXPECT_EQ(c.goesOn, goesOn) << c.mode;
  }
  EXPECT_EQ(e_TravelMode_TwoWayCycle, StringToTravelMode(L"twowaycycle"));
  // An unknown name falls back to the single walk.
  EXPECT_EQ(e_TravelMode_Once, StringToTravelMode(L"sideways"));
}

TEST(AnimateTravelingTest, OneCallPassesSeveralPointsAndZeroSpeedStays) {
  SpriteScene scene;
  RefCounterPtr<FillRect> g = Walker(scene, PointT<float>());
  RefCounterPtr<AnimateTraveling> travel =
      new AnimateTraveling(e_TravelMode_Once, PointT<float>(), 10,
                           {PointT<float>(10, 0), PointT<float>(10, 0), PointT<float>(0, 10)});
  // Path points are offsets from the point before. 25 units use up both stretches of 10 and leave
  // 5 for the third, giving (20, 5).
  EXPECT_TRUE(travel->Animate(*g, 2.5f, nullptr));
  EXPECT_EQ(PointT<float>(20, 5), g->Placement().GetPosition(false));
  // A speed of zero halts the graphic without ending the travel, so Animate goes on answering
  // true.
  travel->SetSpeed(0);
  EXPECT_TRUE(travel->Animate(*g, 5, nullptr));
  EXPECT_EQ(PointT<float>(20, 5), g->Placement().GetPosition(false));

  // The direction (-3, 4) has length 5; scaled to length 10 it becomes (-6, 8). The travel's own
  // speed, now zero, plays no part.
  const PointT<float> v = travel->CalcSpeed(10, PointT<float>(-3, 4));
  EXPECT_NEAR(-6, v.x, 1e-4f);
  EXPECT_NEAR(8, v.y, 1e-4f);
}

} // namespace
