// The hint show over the demo locations under Xvfb on the fixed-step clock:
// the brush's way to an object and back, an object found meanwhile, the
// order of a drag-and-drop family, and leaving the location mid-hint.
#include "Mirewood/Hint/HintTestSupport.h"

#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectBinding.h>

#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/Objects/TSpriteAni.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using DelveCore::LocObject;
using hinttest::HintFixture;
using hinttest::Name;
using tsr::RefCounterPtr;

// The tint a painted object gets in additive mode. The first test expects it alone, or summed with
// the image's own colour when that image was already additive.
const tsr::Color c_Hilight(0x50, 0x30, 0x10, 0xff);

// Shared by the tests below. It turns the brush's destination into a word that can be compared,
// cuts a task down to one object so that the show has a single stop, and measures how exactly the
// brush came to rest.
class HintShowTest : public HintFixture {
protected:
  Mirewood::HintShow& Show() { return tank->GetHintShow(); }
  // Where the brush is heading.
  std::string Heading() {
    // Destinations are told apart by address, not by position. Whatever is neither null nor one of
    // the two home bindings reads as "object", so a new kind of stop would need its own case here.
    const DelveCore::PositionBinding* destination = Show().GetDestination();
    if (!destination)
      return "none";
    if (destination == &Show().GetHomeBinding())
      return "home";
    if (destination == &Show().GetAboveHomeBinding())
      return "above";
    return "object";
  }
  bool InView(LocObject& object) const {
    tsr::RectT<float> rect;
    // The whole rectangle must lie inside the 1024 x 600 window, edges included. An object that is
    // partly outside, or whose binding gives no rectangle, counts as out of view.
    return DelveCore::RectBindingLocObject(*location, object).GetRectBinding(rect) && rect.left >= 0 &&
           rect.right <= 1024 && rect.top >= 0 && rect.bottom <= 600;
  }
  // Every object of the task but the one kept is found; returns the kept one.
  LocObject& KeepOneObject(bool outOfView) {
    DelveCore::HOCollector::Objects all;
    collector->GetAllObjectsForSearchHelp(all);
    LocObject* kept = nullptr;
    for (const RefCounterPtr<LocObject>& object : all) {
      // The first match is kept. After that the test for kept fails at once, so the rest of the
      // list is marked found, as are the mismatches before it.
      if (!kept && InView(*object) != outOfView)
        kept = object.Get();
      else
        object->State().SetObjectFound(true);
    }
    if (!kept)
      throw std::runtime_error("no object to keep");
    return *kept;
  }
  // The brush's bottom centre against the resting brush's, in window pixels.
  float DistanceFromHome() {
    // The sprite's rectangle is converted from world to window coordinates because the home
    // binding's position is compared in window pixels.
    const tsr::RectT<float> rect =
        ui->GetCoordConv().WorldToWindowFloat(Show().GetBrush().GetSprite()->GetPlacementRect(true));
    const tsr::PointT<float> home = Show().GetHomeBinding().GetPositionBinding();
    return std::hypot((rect.left + rect.right) * 0.5f - home.x, rect.bottom - home.y);
  }
};

TEST_F(HintShowTest, TheBrushFliesToAnObjectOutOfViewPaintsItAndComesHome) {
  ReadyTank();
  EnterLevel(L"garden", L"garden_1");
  LocObject& target = KeepOneObject(true);
  DelveCore::LocGraphic& image = *target.GetImage();
  // Colour and mode are read before the click, since the show changes both and must put back
  // exactly these values.
  const tsr::Color colour = image.GetColor();
  const tsr::e_EnvColorMode mode = image.GetColorMode();

  Click();
  ASSERT_TRUE(Show().IsShowingHint());
  EXPECT_TRUE(state->GetStateFlag(L"HintUsed"));
  EXPECT_TRUE(location->GameState().LevelState().IsHintWasUsed());
  EXPECT_FALSE(tank->IsHintReady());

  // Seeded with the heading right after the click, so back() is valid from the first frame and
  // only changes are added.
  std::vector<std::string> headings{Heading()};
  // Counts frames. Three waves of four pictures at eight a second last 1.5 s, which is 90 frames
  // at 60 a second.
  int painting = 0;
  int notSpent = 0;
  // The callback holds references to locals of this test, so it must not run once the test body
  // has returned.
  onFrame = [&] {
    if (Heading() != headings.back())
      headings.push_back(Heading());
    // A save during the show keeps the hint used.
    if (Show().IsShowingHint() && state->GetHintTankWaterLevel() != 1.0f)
      ++notSpent;
    if (!Show().IsPainting())
      return;
    // These checks hold for the first painting frame only; later ones just add to the count.
    if (++painting == 1) {
      EXPECT_TRUE(InView(target)) << "scrolled into view";
      EXPECT_TRUE(Show().GetBrushAnimation().IsEnabled());
      EXPECT_FALSE(Show().GetBrush().IsEnabled());
      for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Show().GetEmitter(i).GetEmitter().IsEmitting()) << i;
      EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, image.GetRenderZOrder());
      EXPECT_EQ(mode == tsr::e_EnvColorMode_Add ? c_Hilight + colour : c_Hilight, image.GetColor());
      EXPECT_EQ(tsr::e_EnvColorMode_Add, image.GetColorMode());
      EXPECT_FALSE(screen->IsUserParallaxScrollingEnabled()) << "while the paint starts";
      EXPECT_EQ(1, Heard("Hint Brush Paint"));
    }
  };
  RunUntil([&] { return !Show().IsShowingHint(); }, 1500);
  // The brush passes the point above its home on the way out and again on the way back. The
  // closing "none" is recorded on the frame in which the show ends.
  EXPECT_EQ((std::vector<std::string>{"above", "object", "above", "home", "none"}), headings);
  EXPECT_EQ(0, notSpent) << "frames of the show whose game state had the hint back";
  // Three waves of four frames at eight a second.
  EXPECT_NEAR(90, painting, 3);
  EXPECT_EQ(colour, image.GetColor());
  EXPECT_EQ(mode, image.GetColorMode());
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, image.GetRenderZOrder());
  EXPECT_TRUE(Show().GetBrush().IsEnabled());
  EXPECT_FALSE(Show().GetBrushAnimation().IsEnabled());
  EXPECT_FALSE(Show().GetEmitter(0).GetEmitter().IsEmitting());
  EXPECT_LT(DistanceFromHome(), 0.5f);
  EXPECT_TRUE(screen->IsUserParallaxScrollingEnabled());
  // The hint was used: the tank fills.
  Frame();
  EXPECT_FALSE(tank->IsHintReady());
  EXPECT_EQ(1.0f, tank->GetHintTankWaterLevel());
}

// How the hint's only object is lost before it is painted.
enum class Loss { FoundWhileTheBrushFlies, GoneBeforeItsTurn };

class HintShowLossTest : public HintShowTest, public testing::WithParamInterface<Loss> {};

// Either way the object counts as skipped: nothing is painted, and when the
// brush is home the hint is given back.
TEST_P(HintShowLossTest, AHintWhoseObjectIsLostIsGivenBack) {
  ReadyTank();
  EnterLevel(L"garden", L"garden_1");
  LocObject& target = KeepOneObject(true);
  const tsr::Color colour = target.GetImage()->GetColor();
  Click();
  // Set after the click, when the hint has already listed its object. That is why one object is
  // still expected below, with one skipped.
  if (GetParam() == Loss::GoneBeforeItsTurn)
    target.State().SetExisting(false);
  int painting = 0;
  size_t objects = 0;
  int skipped = 0;
  onFrame = [&] {
    // The object is marked found once, in mid-flight. The brush still arrives and paints for a
    // single frame before the show gives up on it.
    if (GetParam() == Loss::FoundWhileTheBrushFlies && Heading() == "object" && Show().IsTravelling() &&
        !target.State().IsObjectFound())
      target.State().SetObjectFound(true);
    painting += Show().IsPainting();
    // Read only while the show runs, so the checks after the loop see the values of its last
    // running frame.
    if (Show().IsShowingHint()) {
      objects = Show().GetHintObjects().size();
      skipped = Show().GetSkippedCount();
    }
    EXPECT_EQ(colour, target.GetImage()->GetColor()) << "never painted";
  };
  RunUntil([&] { return !Show().IsShowingHint(); }, 1500);
  EXPECT_EQ(GetParam() == Loss::FoundWhileTheBrushFlies ? 1 : 0, painting) << "painting ends after one frame";
  EXPECT_EQ(1u, objects);
  EXPECT_EQ(1, skipped);
  EXPECT_LT(DistanceFromHome(), 0.5f);
  Frame();
  EXPECT_TRUE(tank->IsHintReady()) << "given back";
  EXPECT_EQ(0.0f, tank->GetWaterLevel());
  EXPECT_EQ(0.0f, state->GetHintTankWaterLevel());
}

INSTANTIATE_TEST_SUITE_P(Losses, HintShowLossTest,
                         testing::Values(Loss::FoundWhileTheBrushFlies, Loss::GoneBeforeItsTurn),
                         [](const testing::TestParamInfo<Loss>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return info.param == Loss::FoundWhileTheBrushFlies ? "FoundWhileTheBrushFlies"
                                                                              : "GoneBeforeItsTurn";
                         });

// Family 1 of the hall: the red book (left) and the green one, then their shelf;
// the family stays highlighted until the brush leaves it.
TEST_F(HintShowTest, ADragFamilyIsVisitedByLeftEdgeThenItsTarget) {
  ReadyTank();
  EnterLevel(L"hall", L"hall_2");
  auto* task = dynamic_cast<DelveCore::DragDropHOCollector*>(collector.Get());
  ASSERT_TRUE(task);
  // Starts at -1 so that the 0 expected below proves the call wrote the index.
  int subTask = -1;
  ASSERT_TRUE(task->StartNextSubTask(subTask));
  ASSERT_EQ(0, subTask);

  Click();
  std::vector<std::string> visits;
  bool wasPainting = false;
  onFrame = [&] {
    // True only on the frame painting begins, which gives one entry for each stop instead of one
    // for each frame.
    if (Show().IsPainting() && !wasPainting) {
      // A negative index turns into a huge size_t, and at() then throws instead of reading outside
      // the list.
      const LocObject& object = *Show().GetHintObjects().at(static_cast<size_t>(Show().GetCurrentIndex()));
      // The number is how many images are highlighted at that moment. It grows 1, 2, 3 because
      // earlier members keep their highlight.
      visits.push_back(Name(object) + " " + std::to_string(Show().GetHilightedImages().size()));
    }
    wasPainting = Show().IsPainting();
  };
  RunUntil([&] { return !Show().IsShowingHint(); }, 2500);
  EXPECT_EQ((std::vector<std::string>{"1red 1", "1green 2", "1 3"}), visits);
  EXPECT_TRUE(Show().GetHilightedImages().empty());
  EXPECT_FALSE(tank->IsHintReady());
}

// The cheat "showmeall": every unfound object of the task in the task's
// order, without using the hint; cancelling sends the brush home.
TEST_F(HintShowTest, TheCheatVisitsTheObjectsInTheTasksOrderUntilCancelled) {
  tank->SetHintTankWaterLevel(1.0f);
  LoadTank();
  EnterLevel(L"garden", L"garden_1");
  DelveCore::HOCollector::Objects all;
  collector->GetAllObjectsForSearchHelp(all);
  // Two objects are visited before the cancel, so a third must remain for the cancel to hold back.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(L"object_hint", tank->GetCheatName());
  tank->RunCheat();
  EXPECT_TRUE(tank->IsCheatRunning());
  std::vector<std::string> visits;
  bool wasPainting = false;
  onFrame = [&] {
    if (Show().IsPainting() && !wasPainting)
      visits.push_back(Name(*Show().GetHintObjects().at(static_cast<size_t>(Show().GetCurrentIndex()))));
    wasPainting = Show().IsPainting();
  };
  // Stops on the frame where the second object starts to be painted, so the cancel below lands in
  // the middle of a paint.
  RunUntil([&] { return visits.size() == 2; }, 1500);
  EXPECT_EQ((std::vector<std::string>{Name(*all[0]), Name(*all[1])}), visits);
  tank->CancelCheat();
  EXPECT_EQ("above", Heading());
  RunUntil([&] { return !tank->IsCheatRunning(); }, 600);
  // The callback is still recording on the way home, so a visit to a third object would show up
  // here.
  EXPECT_EQ(2u, visits.size());
  EXPECT_LT(DistanceFromHome(), 0.5f);
  EXPECT_FALSE(state->GetStateFlag(L"HintUsed"));
  EXPECT_EQ(1.0f, tank->GetWaterLevel()) << "the cheat leaves the level";
}

TEST_F(HintShowTest, LeavingTheLocationSendsTheBrushHome) {
  ReadyTank();
  EnterLevel(L"garden", L"garden_1");
  LocObject& target = KeepOneObject(false);
  Click();
  RunUntil([&] { return Show().IsPainting(); }, 600);
  // No frame runs between this call and the four checks after it: painting, heading and highlight
  // must all change within the call itself.
  location->EndLocationLoop();
  EXPECT_FALSE(Show().IsPainting());
  EXPECT_EQ("above", Heading());
  EXPECT_TRUE(Show().GetHilightedImages().empty());
  EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, target.GetImage()->GetRenderZOrder());
  // Counting starts after the location was left, so any paint that resumed on the way home would
  // make it more than 0.
  int painting = 0;
  onFrame = [&] { painting += Show().IsPainting(); };
  RunUntil([&] { return !Show().IsShowingHint(); }, 600);
  EXPECT_EQ(0, painting);
  EXPECT_LT(DistanceFromHome(), 0.5f);
  // Scrolling by the user is off when a paint starts, so a show cut short has to turn it on again.
  EXPECT_TRUE(screen->IsUserParallaxScrollingEnabled());
}

} // namespace
