// The hint tank of the demo interface under Xvfb on the fixed-step clock:
// its load animation, the water cycle of a new game, the cheat that empties
// it, and what a click costs.
#include "DelveCore/Location/LocationTestSupport.h"
#include "Mirewood/Hint/HintTestSupport.h"

#include <Mirewood/HintTankRectBinding.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Graphics/Sprite.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using hinttest::HintFixture;
using tsr::RefCounterPtr;

// The water's surface picture and its clone, which shows the body below it.
struct Water {
  tsr::Sprite* body = nullptr;
  tsr::Sprite* front = nullptr;
  std::vector<tsr::TImage*> images;
};

Water FindWater(const tsr::TPanel& panel) {
  Water water;
  for (const RefCounterPtr<tsr::TObject>& object : panel.GetObjectList().GetObjectVector()) {
    auto* image = dynamic_cast<tsr::TImage*>(object.Get());
    if (image && image->GetObjectName() == L"HintWaterFront") {
      (water.body ? water.front : water.body) = image->GetSprite().Get();
      water.images.push_back(image);
    }
  }
  return water;
}

// The demo's water picture is 64 high and 40 wide, with 4 rows above the
// surface, 3 below the lowest one and 4 that always show: the surface moves
// over 53 rows.
void ExpectWaterDrawn(const Water& water, float level) {
  const float offset = level * 53.0f;
  EXPECT_EQ(static_cast<int>(std::floor(61.0f - offset + 0.5f)), water.body->GetClipRect().top) << level;
  EXPECT_EQ(64, water.body->GetClipRect().bottom) << level;
  EXPECT_EQ(40, water.body->GetClipRect().right) << level;
  EXPECT_EQ(9, water.front->GetClipRect().bottom) << level;
  EXPECT_FLOAT_EQ(53.0f - offset, water.front->Placement().GetTranslation().y) << level;
}

TEST_F(HintFixture, ANewGameTankStaysFullThreeSecondsAfterLoadingAndIsReadyThirteenSecondsLater) {
  tank->SetHintTankWaterLevel(state->GetHintTankWaterLevel());
  ASSERT_EQ(1.0f, state->GetHintTankWaterLevel()) << "a new game starts with a full tank";
  EXPECT_EQ(0.0f, tank->GetFrontButton().GetAlpha());
  EXPECT_LT(tank->GetHintShow().GetBrush().GetSprite()->Placement().GetTranslation().y, 0.0f)
      << "the brush waits above the screen";

  LoadTank();
  EXPECT_EQ(1.0f, tank->GetFrontButton().GetAlpha());
  EXPECT_EQ(tsr::PointT<float>(0, 0),
            tank->GetHintShow().GetBrush().GetSprite()->Placement().GetTranslation());
  EXPECT_EQ(1, Heard("Hint Tank Appear"));
  EXPECT_EQ(1, Heard("Hint Brush Drop"));
  EXPECT_FALSE(tank->IsHintReady());
  EXPECT_EQ(1.0f, tank->GetWaterLevel());
  const Water water = FindWater(*panel);
  ASSERT_TRUE(water.body && water.front);
  ExpectWaterDrawn(water, 1.0f);

  // Full for 3 s, then 10 s of draining.
  int frame = 0;
  int drainStart = 0;
  int readyAt = 0;
  onFrame = [&] {
    ++frame;
    if (!drainStart && tank->GetWaterLevel() < 1.0f)
      drainStart = frame;
    if (!readyAt && tank->IsHintReady()) {
      readyAt = frame;
      EXPECT_EQ(1, Heard("Hint Ready")) << "the ready sound plays when the button becomes active";
    }
    if (frame == 8 * 60) {
      EXPECT_NEAR(0.5f, tank->GetWaterLevel(), 0.05f);
      ExpectWaterDrawn(water, tank->GetWaterLevel());
    }
  };
  RunUntil([&] { return readyAt != 0; }, 14 * 60);
  EXPECT_NEAR(3 * 60, drainStart, 5) << "a frame each for the highlights and the restored level";
  EXPECT_NEAR(13 * 60, readyAt, 5);
  EXPECT_EQ(0.0f, tank->GetWaterLevel());
  EXPECT_EQ(0.0f, state->GetHintTankWaterLevel());
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_EQ(1, Heard("Hint Ready")) << "once";
  for (const tsr::TImage* image : water.images)
    EXPECT_FALSE(image->IsEnabled()) << "a ready tank shows no water";
}

// A restart's tank keeps the level the game state holds: it fades in with it
// and goes on from there, with no fill first that would read as a refill.
class HintTankKeptLevelTest : public HintFixture, public testing::WithParamInterface<float> {};

TEST_P(HintTankKeptLevelTest, ShowsNoRefillWhileTheTankLoads) {
  const float kept = GetParam();
  tank->SetHintTankWaterLevel(kept);
  float highest = 0;
  onFrame = [&] { highest = std::max(highest, tank->GetWaterLevel()); };
  LoadTank();
  RunUntil([&] { return tank->IsHintReady(); }, 10 * 60);
  EXPECT_EQ(kept, highest);
}

INSTANTIATE_TEST_SUITE_P(Levels, HintTankKeptLevelTest, testing::Values(0.0f, 0.4f));

// Load times not above 0 mean at once: 2.5 s before the animation begins,
// then a frame or so each for the fade, the drop and the fill.
TEST_F(HintFixture, LoadTimesNotAboveZeroEndAtOnce) {
  tank->GetHintShow().GetBrush().GetSprite()->Placement().SetTranslation(0, 0);
  tank = nullptr;
  panel->GetObjectNode().AddDataNodes(
      {loctest::ParseXml(
          "<HintTank><Properties><LoadAnimation><LoadFadeInTime>0</LoadFadeInTime>"
          "<LoadBrushTravelTime>-1</LoadBrushTravelTime>"
          "<LoadHintTankFillTime>-2</LoadHintTankFillTime></LoadAnimation></Properties></HintTank>")},
      false);
  tank = new Mirewood::HintTank(*state, *panel, *remark);
  tank->SetHintTankWaterLevel(0);
  const int frames = RunUntil([this] { return tank->IsLoadAnimationOver(); }, 600);
  EXPECT_NEAR(2.5 * 60, frames, 8) << "a frame between the phases";
}

// So do the game's tank times: a full tank with no full time and no drain
// time is ready a few frames after loading.
TEST_F(HintFixture, ZeroFullAndDrainTimesEmptyTheTankAtOnce) {
  tank->GetHintShow().GetBrush().GetSprite()->Placement().SetTranslation(0, 0);
  tank = nullptr;
  const RefCounterPtr<tsr::SettingsNode> hint = tsr::EasySettings(L"project/GameParameters/Hint");
  for (const RefCounterPtr<tsr::XmlNode>& data : hint->GetDataNodes()) {
    data->SetString(L"HintTankFullTime", L"0", false);
    data->SetString(L"HintTankEmptyTime", L"-1", false);
  }
  tank = new Mirewood::HintTank(*state, *panel, *remark);
  tank->SetHintTankWaterLevel(1.0f);
  LoadTank();
  EXPECT_LE(RunUntil([this] { return tank->IsHintReady(); }, 20 * 60), 5);
}

// The tutorial arrow's "search_help" is the front button once it has faded in.
TEST_F(HintFixture, TheArrowFindsTheTankOnceItHasFadedIn) {
  const RefCounterPtr<Mirewood::RectBindingHintTank> binding = new Mirewood::RectBindingHintTank(*tank);
  tsr::RectT<float> rect(1, 2, 3, 4);
  EXPECT_FALSE(binding->GetRectBinding(rect));
  EXPECT_EQ(1.0f, rect.left) << "untouched";
  LoadTank();
  ASSERT_TRUE(binding->GetRectBinding(rect));
  // The panel at (8, 128) of the 1024 x 600 window, the button 8 inside it.
  EXPECT_FLOAT_EQ(16.0f, rect.left);
  EXPECT_FLOAT_EQ(136.0f, rect.top);
  EXPECT_FLOAT_EQ(64.0f, rect.right);
  EXPECT_FLOAT_EQ(208.0f, rect.bottom);
}

// The cheat "ineedhelp" sets the level to 0: the tank drains at the load
// fill rate (1 a second in the demo), and the game state sees the target at once.
TEST_F(HintFixture, AnEmptiedTankIsReadyWithinASecond) {
  tank->SetHintTankWaterLevel(1.0f);
  LoadTank();
  RunUntil([&] { return tank->GetWaterLevel() < 0.9f; }, 8 * 60);
  tank->SetHintTankWaterLevel(0.0f);
  EXPECT_EQ(0.0f, tank->GetHintTankWaterLevel());
  const int frames = RunUntil([&] { return tank->IsHintReady(); }, 120);
  EXPECT_LE(frames, 56);
  EXPECT_EQ(0.0f, state->GetHintTankWaterLevel());
  EXPECT_EQ(1, Heard("Hint Ready"));
}

// A level from outside is clamped; while a hint is ready it stays pending and
// is what the game state keeps.
TEST_F(HintFixture, AnOutsideLevelIsClampedAndWaitsWhileAHintIsReady) {
  ReadyTank();
  for (const float level : {1.5f, -0.5f, 0.25f}) {
    tank->SetHintTankWaterLevel(level);
    Frame();
    EXPECT_EQ(std::min(1.0f, std::max(0.0f, level)), state->GetHintTankWaterLevel()) << level;
    EXPECT_TRUE(tank->IsHintReady()) << level;
    EXPECT_EQ(0.0f, tank->GetWaterLevel()) << level;
  }
}

struct ClickCase {
  const char* name;
  tsr::e_MouseButton button;
  bool ready;
  bool blocked;
  const char* hintRemark; // the game state's next-level hint, "" for none
  std::string remark;     // "" for none
  bool used;
};

class HintTankClickTest : public HintFixture, public testing::WithParamInterface<ClickCase> {};

// Outside a task a hint is the game state's hint remark with the hint's
// priority; without one it costs nothing. A click while not ready only says so.
TEST_P(HintTankClickTest, AClickOutsideATask) {
  const ClickCase& c = GetParam();
  if (c.ready) {
    ReadyTank();
  } else {
    tank->SetHintTankWaterLevel(1.0f);
    LoadTank();
  }
  state->SetNextLevelHint(tsr::CharConv::AToW(c.hintRemark));
  state->SetGamePlayBlocked(c.blocked);
  const int inactive = Heard("Hint Inactive");
  Click(c.button);
  Frame();
  EXPECT_EQ(c.remark.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.remark},
            remark->remarks);
  EXPECT_EQ(c.used, state->GetStateFlag(L"HintUsed"));
  EXPECT_EQ(c.ready && !c.used, tank->IsHintReady());
  EXPECT_EQ(!c.ready && !c.blocked && c.button == tsr::e_MouseButton_Left ? 1 : 0,
            Heard("Hint Inactive") - inactive);
  if (c.used) {
    EXPECT_EQ(1.0f, tank->GetHintTankWaterLevel()) << "filling";
    EXPECT_GT(tank->GetWaterLevel(), 0.0f);
  }
}

const std::string c_High = std::to_string(DelveCore::e_RemarkPriority_High);

INSTANTIATE_TEST_SUITE_P(
    Clicks, HintTankClickTest,
    testing::Values(ClickCase{"RightButton", tsr::e_MouseButton_Right, true, false, "", "", false},
                    ClickCase{"NotNeeded", tsr::e_MouseButton_Left, true, false, "",
                              "common/SearchHelp/NotNeeded 0", false},
                    ClickCase{"HintRemark", tsr::e_MouseButton_Left, true, false, "hints/garden",
                              "hints/garden " + c_High, true},
                    ClickCase{"NotReady", tsr::e_MouseButton_Left, false, false, "",
                              "common/SearchHelp/NotReady 0", false},
                    ClickCase{"PlayBlocked", tsr::e_MouseButton_Left, true, true, "hints/garden", "", false}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

} // namespace
