// The highlight pulse and the scripted object effects over a one-level
// location on a manual screen, stepped through their layers' events.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocHilightEffect.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocObjectAlphaEffect.h>
#include <DelveCore/Location/LocObjectFadeEffect.h>
#include <DelveCore/Location/LocObjectMoveEffect.h>
#include <DelveCore/Location/LocObjectRotateEffect.h>
#include <DelveCore/Location/LocObjectSwayEffect.h>
#include <DelveCore/Location/LocObjectZoomEffect.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using DelveCore::Location;
using DelveCore::LocEffect;
using DelveCore::LocGraphic;
using DelveCore::LocObject;
using tsr::RefCounterPtr;

namespace {

const float c_Dt = 1.0f / 60;

class Events : public DelveCore::LocEffectEventSink {
public:
  void OnLocEffectOver(LocEffect&) override { ++overs; }
  int overs = 0;
};

class ObjectEffectsTest : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    screens = std::make_unique<loctest::ScreenFixture>(temp);
    Project("");
    const std::string layers =
        loctest::Level(loctest::Group("SearchObject", "cup", 1, false, "100, 140, 50, 90") +
                       loctest::Group("SearchObject", "plate", 2, false, "300, 400, 200, 260"));
    location = new Location(L"garden", *loctest::LayerTree(layers), new DelveCore::LocVocabulary(L"", false));
    location->GetObjects(objects);
    for (const RefCounterPtr<LocObject>& object : objects)
      object->State().ResetGameState();
    location->InitializeRendering(*screens->screen, tsr::ProgressInfo::NoProgress());
  }
  void TearDown() override {
    objects.clear();
    location->ResetRendering();
    location = nullptr;
    screens.reset();
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  void Project(const std::string& storyParameters) {
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"), "<project><StoryData><Parameters>" +
                                                                      storyParameters +
                                                                      "</Parameters></StoryData></project>");
    tsr::ResourceLoader::Instance().ClearCache();
  }
  LocObject& Cup() const { return *objects.at(0); }
  LocObject& Plate() const { return *objects.at(1); }
  LocGraphic& Image(LocObject& object) const { return *object.GetImage(); }
  void Frames(int count, float dt = c_Dt) {
    for (int i = 0; i < count; ++i)
      Cup().Design().GetLayer()->SignalCalcScene(dt, false);
  }
  // Frames until the effect is over, at most limit; the number run.
  int RunOut(const LocEffect& effect, int limit) {
    int frames = 0;
    while (!effect.IsEffectOver() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }

  mwtest::TempDir temp;
  std::unique_ptr<loctest::ScreenFixture> screens;
  RefCounterPtr<Location> location;
  std::vector<RefCounterPtr<LocObject>> objects;
};

// A turn takes the plain difference: 350 to 10 degrees goes back through 340
// degrees and lands exactly on 10, reporting over once.
TEST_F(ObjectEffectsTest, ATurnGoesTheLongWayBackAndEndsOnItsAngle) {
  LocGraphic& image = Image(Cup());
  image.SetRotationAngle(350.0f);
  Events events;
  const RefCounterPtr<DelveCore::LocObjectRotateEffect> turn =
      new DelveCore::LocObjectRotateEffect(Cup(), 10, 1);
  turn->AddSink(events);
  EXPECT_FLOAT_EQ(-340.0f, turn->GetRate());
  Frames(30);
  EXPECT_NEAR(180.0f, image.GetRotationAngle(), 0.01f);
  EXPECT_EQ(0, events.overs);
  EXPECT_NEAR(30, RunOut(*turn, 100), 1);
  EXPECT_FLOAT_EQ(10.0f, image.GetRotationAngle());
  EXPECT_EQ(1, events.overs);
  Frames(3);
  EXPECT_EQ(1, events.overs);
  EXPECT_FLOAT_EQ(10.0f, image.GetRotationAngle());
}

// A time of 0 or less applies the end at once: over before any frame and
// never signalled; the picture does not change on later frames.
TEST_F(ObjectEffectsTest, TimeZeroEffectsAreOverBeforeTheirFirstFrame) {
  LocGraphic& image = Image(Cup());
  Events events;
  std::vector<RefCounterPtr<LocEffect>> effects = {
      new DelveCore::LocObjectZoomEffect(Cup(), 2.5f, 0),
      new DelveCore::LocObjectAlphaEffect(Cup(), 0.25f, -1),
      new DelveCore::LocObjectRotateEffect(Cup(), 45, 0),
      new DelveCore::LocObjectMoveEffect(Cup(), tsr::PointT<float>(7, -3), 0),
  };
  for (const RefCounterPtr<LocEffect>& effect : effects) {
    EXPECT_TRUE(effect->IsEffectOver());
    effect->AddSink(events);
  }
  EXPECT_FLOAT_EQ(2.5f, image.GetScaling().x);
  EXPECT_FLOAT_EQ(2.5f, image.GetScaling().y);
  EXPECT_FLOAT_EQ(0.25f, image.GetAlpha());
  EXPECT_FLOAT_EQ(45.0f, image.GetRotationAngle());
  EXPECT_FLOAT_EQ(7.0f, image.Placement().GetTranslation().x);
  EXPECT_FLOAT_EQ(-3.0f, image.Placement().GetTranslation().y);
  Frames(2);
  EXPECT_EQ(0, events.overs);
  EXPECT_FLOAT_EQ(2.5f, image.GetScaling().x);
}

// Timed changes run at a constant rate and end exactly on their value, even
// when one long frame covers more than the remaining time.
TEST_F(ObjectEffectsTest, TimedEffectsEndExactlyOnTheirTarget) {
  LocGraphic& image = Image(Cup());
  Events events;
  RefCounterPtr<DelveCore::LocObjectMoveEffect> move =
      new DelveCore::LocObjectMoveEffect(Cup(), tsr::PointT<float>(30, -60), 0.3f);
  move->AddSink(events);
  EXPECT_FLOAT_EQ(100.0f, move->GetVelocity().x);
  EXPECT_FLOAT_EQ(-200.0f, move->GetVelocity().y);
  Frames(6);
  EXPECT_NEAR(10.0f, image.Placement().GetTranslation().x, 1e-3f);
  Frames(1, 5.0f);
  EXPECT_TRUE(move->IsEffectOver());
  EXPECT_EQ(30.0f, image.Placement().GetTranslation().x);
  EXPECT_EQ(-60.0f, image.Placement().GetTranslation().y);
  EXPECT_EQ(1, events.overs);

  const RefCounterPtr<LocEffect> zoom = new DelveCore::LocObjectZoomEffect(Cup(), 4, 1);
  Frames(30);
  EXPECT_NEAR(2.0f, image.GetScaling().x, 1e-3f) << "a constant factor per second";
  const RefCounterPtr<LocEffect> alpha = new DelveCore::LocObjectAlphaEffect(Cup(), 0, 0.5f);
  Frames(15);
  EXPECT_NEAR(0.5f, image.GetAlpha(), 1e-3f);
  Frames(1, 1.0f);
  EXPECT_TRUE(zoom->IsEffectOver());
  EXPECT_TRUE(alpha->IsEffectOver());
  EXPECT_EQ(4.0f, image.GetScaling().x);
  EXPECT_EQ(4.0f, image.GetScaling().y);
  EXPECT_EQ(0.0f, image.GetAlpha());
}

// A move by object puts the moved pivot on the destination's; a move let go
// before its end puts the picture on its target at once.
TEST_F(ObjectEffectsTest, AMoveByObjectAndAnAbandonedMove) {
  LocGraphic& image = Image(Cup());
  RefCounterPtr<LocEffect> move = new DelveCore::LocObjectMoveEffect(Cup(), Plate(), 1);
  // Pivots (120, 70) and (350, 230).
  Frames(10);
  EXPECT_FALSE(move->IsEffectOver());
  move = nullptr;
  EXPECT_FLOAT_EQ(230.0f, image.Placement().GetTranslation().x);
  EXPECT_FLOAT_EQ(160.0f, image.Placement().GetTranslation().y);
  Frames(5);
  EXPECT_FLOAT_EQ(230.0f, image.Placement().GetTranslation().x);
}

// Amplitude 10, period 2: 20 degrees a second, reversing at +10 and -10; a
// duration reports over on every frame from its end until let go.
TEST_F(ObjectEffectsTest, TheSwayRocksBetweenItsLimits) {
  LocGraphic& image = Image(Cup());
  Events events;
  const RefCounterPtr<DelveCore::LocObjectSwayEffect> sway =
      new DelveCore::LocObjectSwayEffect(Cup(), 10, 2, 3);
  sway->AddSink(events);
  EXPECT_FLOAT_EQ(20.0f, sway->GetSpeed());
  Frames(1);
  EXPECT_NEAR(20.0f * c_Dt, image.GetRotationAngle(), 1e-4f);
  float high = 0, low = 0;
  std::vector<int> turns;
  int direction = sway->GetDirection();
  for (int frame = 1; frame < 170; ++frame) {
    Frames(1);
    high = std::max(high, image.GetRotationAngle());
    low = std::min(low, image.GetRotationAngle());
    if (sway->GetDirection() != direction) {
      turns.push_back(frame);
      direction = sway->GetDirection();
    }
  }
  EXPECT_NEAR(10.0f, high, 20.0f * c_Dt + 1e-3f);
  EXPECT_NEAR(-10.0f, low, 20.0f * c_Dt + 1e-3f);
  ASSERT_EQ(3u, turns.size());
  EXPECT_NEAR(30, turns[0], 1);
  // Each swing starts from where the last one overshot its limit.
  EXPECT_NEAR(60, turns[1] - turns[0], 2);
  EXPECT_NEAR(60, turns[2] - turns[1], 2);
  EXPECT_EQ(0, events.overs);
  Frames(15);
  EXPECT_TRUE(sway->IsEffectOver());
  EXPECT_GE(events.overs, 2) << "over again while still stepped";

  // Amplitude 0 and no duration: never turns, never ends.
  image.SetRotationAngle(0);
  const RefCounterPtr<DelveCore::LocObjectSwayEffect> still =
      new DelveCore::LocObjectSwayEffect(Cup(), 0, 1, 0);
  sway->RemoveSink(events);
  const int before = events.overs;
  still->AddSink(events);
  Frames(600);
  EXPECT_FALSE(still->IsEffectOver());
  EXPECT_EQ(before, events.overs);
}

// Show and hide fade at 1 / "ObjectFadeDuration" without clamping; hiding an
// object already at alpha 0 ends in the first frame.
TEST_F(ObjectEffectsTest, ShowAndHideFadeAtTheStoryRate) {
  LocGraphic& image = Image(Cup());
  struct Case {
    const char* settings;
    float rate;
  };
  for (const Case& c : {Case{"", 2.0f}, Case{"<ObjectFadeDuration>0.25</ObjectFadeDuration>", 4.0f},
                        Case{"<ObjectFadeDuration>0</ObjectFadeDuration>", 1000.0f}}) {
    Project(c.settings);
    image.SetAlpha(0.0f);
    const RefCounterPtr<DelveCore::LocObjectFadeEffect> show =
        new DelveCore::LocObjectFadeEffect(Cup(), true);
    EXPECT_FLOAT_EQ(c.rate, show->GetRate()) << c.settings;
    const int frames = RunOut(*show, 200);
    EXPECT_NEAR(std::ceil(60.0f / c.rate), frames, 1) << c.settings;
    EXPECT_GE(image.GetAlpha(), 1.0f);
  }
  image.SetAlpha(0.0f);
  Events events;
  const RefCounterPtr<DelveCore::LocObjectFadeEffect> hide = new DelveCore::LocObjectFadeEffect(Cup(), false);
  hide->AddSink(events);
  Frames(1);
  EXPECT_TRUE(hide->IsEffectOver());
  EXPECT_EQ(1, events.overs);
  EXPECT_LT(image.GetAlpha(), 0.0f) << "not clamped";
}

// The pulse draws above the scene, grows to 1.5 in about 0.29 s and shrinks
// back as long; a hidden picture ends it at once; both give the order back.
TEST_F(ObjectEffectsTest, TheHighlightPulsesOnceAndRestoresTheOrder) {
  LocGraphic& image = Image(Cup());
  Events events;
  RefCounterPtr<DelveCore::LocHilightEffect> pulse = new DelveCore::LocHilightEffect(image);
  pulse->AddSink(events);
  EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, image.GetRenderZOrder());
  float top = 0;
  int frames = 0;
  while (!pulse->IsEffectOver() && frames < 120) {
    Frames(1);
    ++frames;
    top = std::max(top, image.GetScaling().x);
  }
  EXPECT_FLOAT_EQ(1.5f, top);
  EXPECT_NEAR(36, frames, 2);
  EXPECT_FLOAT_EQ(1.0f, image.GetScaling().x);
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, image.GetRenderZOrder());
  EXPECT_EQ(1, events.overs);

  image.SetRenderZOrder(DelveCore::e_RenderZOrder_OverlayTop);
  image.SetVisible(false);
  pulse = new DelveCore::LocHilightEffect(image);
  pulse->AddSink(events);
  Frames(1);
  EXPECT_TRUE(pulse->IsEffectOver());
  EXPECT_EQ(2, events.overs);
  EXPECT_EQ(DelveCore::e_RenderZOrder_OverlayTop, image.GetRenderZOrder());
  EXPECT_FLOAT_EQ(1.0f, image.GetScaling().x);

  // Let go while running: it ends in its destructor.
  image.SetVisible(true);
  pulse = new DelveCore::LocHilightEffect(image);
  pulse->AddSink(events);
  Frames(3);
  pulse = nullptr;
  EXPECT_EQ(3, events.overs);
  EXPECT_EQ(DelveCore::e_RenderZOrder_OverlayTop, image.GetRenderZOrder());
}

} // namespace
