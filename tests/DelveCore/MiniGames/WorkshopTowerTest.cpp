// The workshop and the tower of the demo, in a real window on the fixed-step
// clock: every puzzle level starts its kind in its location as the level
// script names it, and the puzzle draws into the location; the workshop's
// maze is a real maze, and the lock's keys fit its keyholes.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "Support/DemoScreensFixture.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryComposer.h>
#include <DelveCore/Level/LevelManager.h>
#include <DelveCore/Level/LevelScript.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectGameState.h>
#include <DelveCore/Location/LocObjectSettings.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocWarningList.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>
#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorPuzzleScreen.h>
#include <DelveCore/MiniGames/Maze/MazeArea.h>
#include <DelveCore/MiniGames/Maze/MazePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>
#include <DelveCore/MiniGames/Pivot/PivotPuzzleScreen.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

using tsr::RefCounterPtr;
using PointF = tsr::PointT<float>;

const int c_Width = 1024;
const int c_Height = 600;
// The wrapper's skip and undo controls lie below this row.
const int c_ControlsTop = 500;

std::string Narrow(const std::wstring& text) {
  return tsr::CharConv::WToA(text);
}

// The quoted argument of the script's first call of the function; empty without one.
std::wstring CallArgument(const std::wstring& script, const std::wstring& function) {
  const std::wstring call = function + L"(\"";
  const size_t at = script.find(call);
  if (at == std::wstring::npos)
    return std::wstring();
  const size_t begin = at + call.size();
  const size_t end = script.find(L'"', begin);
  return end == std::wstring::npos ? std::wstring() : script.substr(begin, end - begin);
}

// Counts the render passes a layer signals.
class PassCounter : public DelveCore::LocLayerEventSink {
public:
  void OnRenderScene(DelveCore::LocLayer&, DelveCore::e_RenderZOrder order) override { ++passes[order]; }
  std::map<int, int> passes;
};

class WorkshopTowerTest : public demotest::DemoScreensFixture {
protected:
  void SetUp() override {
    DemoScreensFixture::SetUp();
    if (HasFatalFailure())
      return;
    tsr::GameRandom::Seed(5);
    state = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    state->RestartGame();
  }
  void TearDown() override {
    Leave();
    state = nullptr;
    DemoScreensFixture::TearDown();
  }
  void Enter(const std::wstring& name) {
    state->SetCurrentLocation(name);
    location = state->GetCurrentLocation();
    ASSERT_TRUE(location);
    ASSERT_EQ(name, location->GetName());
    DelveCore::LocationScreen::Create(*context, nullptr, *location, tsr::ProgressInfo::NoProgress(), screen);
    host = std::make_unique<minitest::LocationHost>(*manager, *location, *state, screen.Get());
  }
  void Leave() {
    op = nullptr;
    host.reset();
    if (screen)
      screen->Dispose(false);
    screen = nullptr;
    location = nullptr;
  }
  void Start(const std::wstring& kind) {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(kind, loader));
    try {
      op = new DelveCore::MinigameWaitedOp(*host, kind, *loader);
    } catch (const tsr::Exception& e) {
      FAIL() << Narrow(e.GetText());
    }
    DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle();
    ASSERT_NE(nullptr, wrapper);
    wrapper->SetActive(true);
    wrapper->InitScreenLoop(false);
  }
  // One frame of the location screen, which draws and calculates the puzzle
  // with its layers; the frame's pixels when asked for.
  void Frame(std::vector<unsigned char>* pixels = nullptr) {
    renderer->Begin2DScene();
    renderer->ClearScene(tsr::Color::Black());
    screen->RenderScene();
    renderer->End2DScene();
    if (pixels) {
      pixels->assign(static_cast<size_t>(c_Width) * c_Height * 3, 0);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, c_Width, c_Height, GL_RGB, GL_UNSIGNED_BYTE, pixels->data());
    }
    screen->CalcScene();
    renderer->Display();
  }
  // Pixels that differ above the wrapper's controls.
  static int DifferingAboveControls(const std::vector<unsigned char>& a,
                                    const std::vector<unsigned char>& b) {
    int count = 0;
    for (int row = c_Height - c_ControlsTop; row < c_Height; ++row) {
      const size_t at = static_cast<size_t>(row) * c_Width * 3;
      for (size_t i = at; i < at + static_cast<size_t>(c_Width) * 3; i += 3)
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    }
    return count;
  }
  // Shows the puzzle's parts, as its level does.
  void ShowParts(const std::set<std::wstring>& names) {
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (names.count(object->Settings().GetScriptName()))
        object->State().SetExisting(true);
    }
  }
  template <class Screen> Screen& Puzzle() {
    return dynamic_cast<Screen&>(op->GetRunningPuzzle()->GetGameScreen());
  }

  RefCounterPtr<DelveCore::GameState> state;
  RefCounterPtr<DelveCore::Location> location;
  tsr::ScreenRefCounterPtr<DelveCore::LocationScreen> screen;
  std::unique_ptr<minitest::LocationHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(WorkshopTowerTest, BothAreOneLevelWithThePuzzlesLayersPassagesAndTheRootDrawnOncePerPass) {
  struct Case {
    const wchar_t* name;
    std::vector<const wchar_t*> layers;
    std::set<std::wstring> passages;
  } cases[] = {
      {L"workshop", {L"back", L"start", L"finish", L"minigame", L"front"}, {L"cellar", L"tower"}},
      {L"tower", {L"background", L"superback", L"back", L"minigame"}, {L"workshop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    Enter(c.name);
    EXPECT_FALSE(location->IsWithParallax());
    EXPECT_TRUE(location->GetWarnings().GetWarnings().empty());
    for (const wchar_t* child : c.layers)
      EXPECT_TRUE(location->GetRootLayer().GetChild(child)) << Narrow(child);
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    std::set<std::wstring> passages;
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (auto* passage = dynamic_cast<DelveCore::LocPassage*>(object.Get()))
        passages.insert(passage->GetGotoLocation());
    }
    EXPECT_EQ(c.passages, passages);

    // The root is the level itself: each pass reaches its listeners once.
    PassCounter counter;
    location->GetRootLayer().GetEvents().AddSink(counter);
    Frame();
    location->GetRootLayer().GetEvents().RemoveSink(counter);
    for (const DelveCore::e_RenderZOrder pass :
         {DelveCore::e_RenderZOrder_Layer, DelveCore::e_RenderZOrder_LocationTop,
          DelveCore::e_RenderZOrder_OverlayTop})
      EXPECT_EQ(1, counter.passes[pass]) << pass;
    Leave();
  }
  Enter(L"cellar");
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const RefCounterPtr<DelveCore::LocObject>& o) {
    auto* passage = dynamic_cast<DelveCore::LocPassage*>(o.Get());
    return passage && passage->GetGotoLocation() == L"workshop";
  })) << "the cellar leads on to the workshop";
}

TEST_F(WorkshopTowerTest, EveryPuzzleLevelStartsItsKindInItsLocationAndDrawsIt) {
  const DelveCore::LevelManager levels(tsr::ProgressInfo::NoProgress());
  std::set<std::wstring> kinds;
  for (const wchar_t* name : {L"workshop", L"tower"}) {
    Enter(name);
    std::vector<unsigned char> empty, drawn;
    Frame(&empty);
    DelveCore::LevelManager::Levels list;
    levels.GetLevels(name, list);
    EXPECT_FALSE(list.empty());
    for (const RefCounterPtr<DelveCore::LevelScript>& level : list) {
      SCOPED_TRACE(Narrow(level->GetLevelName()));
      const std::wstring& script = level->GetLuaScript();
      const std::wstring next = CallArgument(script, L"EnableLevel");
      if (!next.empty()) {
        RefCounterPtr<DelveCore::LevelScript> found;
        EXPECT_TRUE(levels.FindLevelByName(next, found, nullptr)) << Narrow(next);
      }
      const std::wstring kind = CallArgument(script, L"SolveMinigame");
      ASSERT_FALSE(kind.empty());
      EXPECT_TRUE(kinds.insert(kind).second) << "one level per kind";
      Start(kind);
      if (HasFatalFailure())
        return;
      const RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper = op->GetRunningPuzzle();
      EXPECT_EQ(wrapper.Get(), screen->GetExtraScreen(L"minigame"));
      for (int frame = 0; frame < 3; ++frame)
        Frame();
      Frame(&drawn);
      EXPECT_FALSE(op->IsWaitedOpOver());
      EXPECT_GT(DifferingAboveControls(empty, drawn), 100) << "the puzzle draws into the location";
      op = nullptr;
      EXPECT_EQ(L"false", host->stored[kind]->GetString(L"Solved", L""));
      screen->RemoveExtraScreen(L"minigame");
    }
    Leave();
  }
  EXPECT_EQ((std::set<std::wstring>{L"Collapse", L"Calculate", L"Maze", L"SlidingPuzzle", L"Difference",
                                    L"DynJigsaw", L"InfluenceActivator", L"Pivot", L"Jigsaw",
                                    L"JigsawTangram", L"Interlocked", L"Way"}),
            kinds);
}

TEST_F(WorkshopTowerTest, TheWorkshopMazeBlocksTheStraightWayAndIsWalkedToTheFinish) {
  Enter(L"workshop");
  ShowParts({L"back", L"maze_start", L"maze_finish"});
  const DelveCore::MazeArea area = DelveCore::MazeArea::FromLocation(*location);
  ASSERT_TRUE(area.mask) << "the \"back\" background has a hit mask";
  ASSERT_GT(area.start.GetWidth(), 0);
  ASSERT_GT(area.finish.GetWidth(), 0);
  const PointF start((area.start.left + area.start.right) / 2, (area.start.top + area.start.bottom) / 2);
  const PointF finish((area.finish.left + area.finish.right) / 2, (area.finish.top + area.finish.bottom) / 2);
  EXPECT_TRUE(area.mask->HitTestExact(start));
  EXPECT_TRUE(area.mask->HitTestExact(finish));
  int blocked = 0;
  for (float t = 0; t <= 1.0f; t += 1.0f / 256) {
    const PointF p(start.x + (finish.x - start.x) * t, start.y + (finish.y - start.y) * t);
    blocked += !area.mask->HitTestExact(p);
  }
  EXPECT_GT(blocked, 0) << "a wall lies between start and finish";

  Start(L"Maze");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::MazePuzzleEngine& engine = Puzzle<DelveCore::MazePuzzleScreen>().GetMazeEngine();
  EXPECT_EQ(start, engine.GetPosition());
  EXPECT_FALSE(engine.MoveTo(finish, true));
  EXPECT_EQ(start, engine.GetPosition());
  // Along the corridors: right, down the gap on the right, left, down the gap on the left.
  const float gap = area.start.left + 320;
  const float middle = (area.start.bottom + area.finish.top) / 2;
  const PointF corners[] = {{gap, start.y}, {gap, middle}, {finish.x, middle}, finish};
  for (const PointF& corner : corners)
    EXPECT_TRUE(engine.MoveTo(corner, true)) << corner.x << ", " << corner.y;
  EXPECT_TRUE(engine.IsSolved());
  const RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper = op->GetRunningPuzzle();
  EXPECT_EQ(wrapper.Get(), screen->GetExtraScreen(L"minigame"));
  bool over = false;
  for (int frame = 0; frame < 600 && !over; ++frame) {
    Frame();
    over = op->IsWaitedOpOver();
  }
  EXPECT_TRUE(over);
  EXPECT_EQ(nullptr, screen->GetExtraScreen(L"minigame")) << "the solved puzzle stays on the location";
  EXPECT_FALSE(wrapper->IsActive()) << "the solved puzzle still takes input";
  EXPECT_EQ(L"true", host->stored[L"Maze"]->GetString(L"Solved", L""));
}

TEST_F(WorkshopTowerTest, TheLockKeysLieInTheWorkshopAndEnterAtTheirKeyholes) {
  Enter(L"workshop");
  ShowParts({L"keyhole_blue", L"keyhole_yellow", L"keyhole_red", L"keyhole_green", L"keyhole_white",
             L"keyhole_orange"});
  Start(L"InfluenceActivator");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::InfluenceActivatorPuzzleEngine& engine =
      Puzzle<DelveCore::InfluenceActivatorPuzzleScreen>().GetActivatorEngine();
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  const auto find = [&objects](auto match) -> DelveCore::LocObject* {
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (match(*object))
        return object.Get();
    }
    return nullptr;
  };
  Frame();
  for (int i = 0; i < engine.GetPistonCount(); ++i) {
    const std::wstring item = DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems[i];
    const std::wstring keyhole = DelveCore::InfluenceActivatorPuzzleScreen::c_Keyholes[i];
    SCOPED_TRACE(Narrow(item));
    EXPECT_TRUE(find([&](const DelveCore::LocObject& o) {
      return o.GetType() == DelveCore::e_LocObjectType_Inventory &&
             DelveCore::MakeInventoryItemName(*location, o) == item;
    })) << "the key lies in the workshop";
    DelveCore::LocObject* hole =
        find([&](const DelveCore::LocObject& o) { return o.Design().GetReferenceName(false) == keyhole; });
    ASSERT_NE(nullptr, hole);
    const tsr::RectT<float> r = hole->Design().GetPosition();
    const tsr::PointT<int> at(static_cast<int>((r.left + r.right) / 2),
                              static_cast<int>((r.top + r.bottom) / 2));
    // A wrong key is refused, the right one enters.
    const std::wstring other = DelveCore::InfluenceActivatorPuzzleScreen::c_KeyItems[(i + 1) % 6];
    EXPECT_NE(DelveCore::e_InventoryApplyResult_Accepted, location->ApplyInventory(at, at, other));
    ASSERT_TRUE(state->GetInventory()->AddItem(item));
    EXPECT_EQ(DelveCore::e_InventoryApplyResult_Accepted, location->ApplyInventory(at, at, item));
    EXPECT_TRUE(engine.IsActivatorInserted(i));
    EXPECT_FALSE(state->GetInventory()->IsItemInInventory(item));
    Frame();
  }
}

TEST_F(WorkshopTowerTest, ThePivotStripsScrollOnlyBehindTheMechanismPlate) {
  Enter(L"tower");
  ShowParts({L"pivot_superback", L"pivot_back"});
  Start(L"Pivot");
  ASSERT_FALSE(HasFatalFailure());
  DelveCore::PivotPuzzleScreen& pivot = Puzzle<DelveCore::PivotPuzzleScreen>();
  const DelveCore::PivotPuzzleEngine& engine = pivot.GetPivotEngine();
  std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
  location->GetObjects(objects);
  tsr::RectT<float> plate;
  for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
    if (object->Settings().GetScriptName() == L"pivot_back")
      plate = object->Design().GetPosition();
  }
  ASSERT_GT(plate.GetWidth(), 0);
  // Every position each strip and its continuation scroll to.
  for (int d = 0; d < engine.GetDiskCount(); ++d) {
    for (tsr::TImage* strip : {&pivot.GetDisk(d), &pivot.GetDiskClone(d)}) {
      tsr::RectPlacement& placement = strip->GetSprite()->Placement();
      const PointF kept = placement.GetTranslation();
      const float width = strip->GetSprite()->GetPlacementRect(true).GetWidth();
      for (int p = 0; p < engine.GetDiskPositionsCount(); ++p) {
        placement.SetTranslation(
            -width * static_cast<float>(p) / static_cast<float>(engine.GetDiskPositionsCount()), kept.y);
        const tsr::RectT<float> r = strip->GetSprite()->GetPlacementRect(true);
        EXPECT_TRUE(r.left >= plate.left && r.right <= plate.right && r.top >= plate.top &&
                    r.bottom <= plate.bottom)
            << "disk " << d << " at " << p << ": " << r.left << ".." << r.right << " outside the plate "
            << plate.left << ".." << plate.right;
      }
      placement.SetTranslation(kept);
    }
  }
}

} // namespace
