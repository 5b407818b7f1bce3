// The DynJigsaw screen over the demo data, on the fake renderer with the
// fixed-step clock and the recording audio library: played with the mouse,
// and run by the mini-game's waited operation over a stand-in host.
#include "DelveCore/MiniGames/DynJigsawTestSupport.h"
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleLoader.h>
#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

namespace {

using namespace dynjigtest;
using DelveCore::DynJigsawPuzzleEngine;
using DelveCore::DynJigsawTile;
using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using EventList = std::vector<std::string>;

const wchar_t* const c_Path = L"project/Screens/MiniGames/DynJigsawPuzzle";

// A point of the world that lies on the group's first tile and that the
// engine's hit test gives to this group, the tile's middle when it can.
bool PointOnGroup(const DynJigsawPuzzleEngine& engine, int group, PointF& point) {
  const DynJigsawTile& tile = engine.GetState().groups[static_cast<size_t>(group)][0];
  const tsr::RectT<float>& r = engine.GetTileRect();
  const PointF m = TileCentre(engine, tile);
  const double a = -tile.rotation * 3.1415926535 / 180.0;
  for (int k = 0; k < 82; ++k) {
    const int i = k == 0 ? 5 : 1 + (k - 1) % 9, j = k == 0 ? 5 : 1 + (k - 1) / 9;
    const double dx = r.right * (i / 10.0 - 0.5), dy = r.bottom * (j / 10.0 - 0.5);
    point = PointF(static_cast<float>(m.x + dx * std::cos(a) - dy * std::sin(a)),
                   static_cast<float>(m.y + dx * std::sin(a) + dy * std::cos(a)));
    if (engine.HitTest(point) == group)
      return true;
  }
  return false;
}

int GroupOfSlot(const DynJigsawPuzzleEngine& engine, int slot) {
  const auto& groups = engine.GetState().groups;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g][0].preferredPosition == engine.GetSlotPosition(slot))
      return static_cast<int>(g);
  }
  return -1;
}

void ExpectSameGroups(const std::vector<DelveCore::DynJigsawGroup>& a,
                      const std::vector<DelveCore::DynJigsawGroup>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t g = 0; g < a.size(); ++g) {
    ASSERT_EQ(a[g].size(), b[g].size());
    for (size_t n = 0; n < a[g].size(); ++n) {
      EXPECT_EQ(a[g][n].columns, b[g][n].columns);
      EXPECT_EQ(a[g][n].preferredPosition, b[g][n].preferredPosition);
      EXPECT_EQ(a[g][n].initialPosition, b[g][n].initialPosition);
      EXPECT_EQ(a[g][n].position, b[g][n].position);
      EXPECT_EQ(a[g][n].initialRotation, b[g][n].initialRotation);
      EXPECT_EQ(a[g][n].rotation, b[g][n].rotation);
    }
  }
}

class DynJigsawScreenTest : public objtest::RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    CopyDemoData(m_temp.Path() + "/data");
    tsr::GameRandom::Seed(4);
    manager = new tsr::ScreenManager(*context, nullptr);
  }
  void TearDown() override {
    puzzle = nullptr;
    manager->ReleaseScreens();
    manager = nullptr;
    RecordingSoundFixture::TearDown();
  }
  void Show() {
    puzzle = new DelveCore::DynJigsawPuzzleScreen(*manager, c_Path, tsr::ProgressInfo::NoProgress());
    state = new DelveCore::DynJigsawState;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    minitest::EnterMouse(*window);
    Frame();
    Heard();
  }
  void Frame() { minitest::RunFrame(*renderer, *puzzle); }
  DynJigsawPuzzleEngine& Engine() { return puzzle->GetDynJigsawEngine(); }
  Point Window(const PointF& world) const {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    return Point(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }
  void MoveTo(const PointF& from, const PointF& to) {
    for (int step = 1; step <= 8; ++step) {
      window->GetMouseInput().FireMouseMove(Window(from + (to - from) * (step / 8.0f)));
      Frame();
    }
  }
  // Takes the group at a point of its own and lets it go where its first
  // tile's top-left meets the point; with pickUp a click takes it and a
  // second click lets it go.
  void Drag(int group, const PointF& topLeft, bool pickUp = false) {
    PointF from;
    ASSERT_TRUE(PointOnGroup(Engine(), group, from));
    const PointF relative =
        Engine().GetRelativePos(from, Engine().GetState().groups[static_cast<size_t>(group)][0]);
    window->GetMouseInput().FireMouseMove(Window(from));
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    if (pickUp)
      window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    Frame();
    ASSERT_TRUE(Engine().IsDragging());
    MoveTo(from, topLeft + relative);
    if (pickUp) {
      window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
      EXPECT_TRUE(Engine().IsDragging());
    }
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    Frame();
    EXPECT_FALSE(Engine().IsDragging());
  }

  // The same with one finger.
  void TouchDrag(int group, const PointF& topLeft) {
    PointF from;
    ASSERT_TRUE(PointOnGroup(Engine(), group, from));
    const PointF to =
        topLeft + Engine().GetRelativePos(from, Engine().GetState().groups[static_cast<size_t>(group)][0]);
    const auto touch = [this](const PointF& p, tsr::e_TouchPhase phase) {
      return tsr::TouchInfoList{tsr::TouchInfo(Window(p), phase)};
    };
    window->GetTouchInput().FireTouchesBegan(touch(from, tsr::e_TouchPhase_Began));
    ASSERT_TRUE(Engine().IsDragging());
    for (int step = 1; step <= 8; ++step) {
      window->GetTouchInput().FireTouchesMoved(
          touch(from + (to - from) * (step / 8.0f), tsr::e_TouchPhase_Moved));
      Frame();
    }
    window->GetTouchInput().FireTouchesEnded(touch(to, tsr::e_TouchPhase_Ended));
    Frame();
    EXPECT_FALSE(Engine().IsDragging());
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<DelveCore::DynJigsawPuzzleScreen> puzzle;
  RefCounterPtr<DelveCore::DynJigsawState> state;
};

TEST_F(DynJigsawScreenTest, AssembledByDragsWithItsSoundsAndStoredAsSolved) {
  Show();
  ASSERT_EQ(4u, state->groups.size());
  // Every element of a scattered tile turns with its tile; the picture of
  // the row of slots stands unturned.
  renderer->draws.clear();
  Frame();
  std::set<float> angles, rotations{0.0f};
  for (const auto& draw : renderer->draws)
    angles.insert(draw.angle);
  for (const auto& group : state->groups)
    rotations.insert(group[0].rotation);
  EXPECT_EQ(rotations, angles);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_FALSE(puzzle->IsSolved());
    Drag(GroupOfSlot(Engine(), slot), Engine().GetSlotPosition(slot), slot == 2);
    if (slot == 0)
      EXPECT_EQ((EventList{"Tile Drag", "Tile Drop"}), Heard());
    else
      EXPECT_EQ((EventList{"Tile Drag", "Tile Drop", "Tile Bond"}), Heard()) << "slot " << slot;
    EXPECT_EQ(static_cast<size_t>(4 - slot), state->groups.size());
  }
  EXPECT_TRUE(puzzle->IsSolved());
  for (const DynJigsawTile& tile : state->groups[0])
    EXPECT_EQ(tile.preferredPosition, tile.position);
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Drawn in place: the element quads start cell by cell, unturned, a tab
  // reaching into the next cell; the strip's last edge is straight.
  renderer->draws.clear();
  Frame();
  std::set<long> lefts, expected;
  float right = 0;
  for (const auto& draw : renderer->draws) {
    EXPECT_EQ(0.0f, draw.angle);
    lefts.insert(std::lround(*std::min_element(draw.positions.begin(), draw.positions.end())));
    right = std::max(right, *std::max_element(draw.positions.begin(), draw.positions.end()));
  }
  for (int e = 0; e < 8; ++e)
    expected.insert(std::lround(Engine().GetSlotPosition(0).x) + 32 * e);
  EXPECT_EQ(expected, lefts);
  EXPECT_NEAR(Engine().GetSlotPosition(0).x + 256.0f, right, 0.01f);
  // Solved: a press picks nothing up.
  window->GetMouseInput().FireMouseMove(Window(TileCentre(Engine(), state->groups[0][0])));
  window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  EXPECT_FALSE(Engine().IsDragging());
}

TEST_F(DynJigsawScreenTest, ASingleTileOnATakenSlotIsRefused) {
  // The playing area reaches down over the row in this smaller world.
  CopyDemoData(m_temp.Path() + "/data", {{"<UIArea>0, 0, 0, 90</UIArea>", "<UIArea>0, 0, 0, 0</UIArea>"}});
  Show();
  // Laid on the first slot with a finger.
  TouchDrag(GroupOfSlot(Engine(), 2), Engine().GetSlotPosition(0));
  EXPECT_EQ(Engine().GetSlotPosition(0), state->groups.back()[0].position);
  EXPECT_EQ((EventList{"Tile Drag", "Tile Drop"}), Heard());
  const int first = GroupOfSlot(Engine(), 0);
  Drag(first, Engine().GetSlotPosition(0));
  EXPECT_EQ((EventList{"Tile Drag", "Tile Drop Wrong"}), Heard());
  ASSERT_EQ(4u, state->groups.size());
  // Left straightened where it was let go, over the other tile.
  const DynJigsawTile& refused = state->groups.back()[0];
  EXPECT_EQ(Engine().GetSlotPosition(0), refused.preferredPosition);
  EXPECT_NEAR(Engine().GetSlotPosition(0).x, refused.position.x, 2.0f);
  EXPECT_NEAR(Engine().GetSlotPosition(0).y, refused.position.y, 2.0f);
  EXPECT_EQ(0.0f, refused.rotation);
}

// Stands in for the game runner; builds the screen through the loader's
// overload that needs no location.
class StandInHost : public minitest::StoringHost {
public:
  using StoringHost::StoringHost;
  DelveCore::Location* GetCurrentLocation() const override { return nullptr; }
  void CreateGameScreen(DelveCore::MinigameLoader& loader,
                        tsr::ScreenRefCounterPtr<DelveCore::MinigameScreen>& out) override {
    dynamic_cast<DelveCore::DynJigsawPuzzleLoader&>(loader).CreateGameScreen(
        m_manager, tsr::ProgressInfo::NoProgress(), out);
  }
  void AddExtraScreen(const std::wstring&, tsr::Screen&) override {}
  void RemoveExtraScreen(const std::wstring&, tsr::Screen&) override {}
};

TEST_F(DynJigsawScreenTest, LeftMidwayItResumesUnchangedATamperedOneStartsAfreshASolvedOneStaysSolved) {
  StandInHost host(*manager);
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
  auto start = [&]() {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"DynJigsaw", loader));
    const auto& madeLoader = *loader;
    EXPECT_EQ(typeid(DelveCore::DynJigsawPuzzleLoader), typeid(madeLoader));
    op = new DelveCore::MinigameWaitedOp(host, L"DynJigsaw", *loader);
  };
  auto engine = [&]() -> DynJigsawPuzzleEngine& {
    return dynamic_cast<DelveCore::DynJigsawPuzzleScreen&>(op->GetRunningPuzzle()->GetGameScreen())
        .GetDynJigsawEngine();
  };
  auto drop = [&](int slot) {
    DynJigsawPuzzleEngine& e = engine();
    const int group = GroupOfSlot(e, slot);
    const PointF from = TileCentre(e, e.GetState().groups[static_cast<size_t>(group)][0]);
    e.StartDrag(from, group);
    const PointF to = e.GetSlotPosition(slot) + (from - e.GetState().groups.back()[0].position);
    e.DragTo(to);
    e.FinishDrag(to);
  };

  start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  drop(1);
  drop(0);
  const std::vector<DelveCore::DynJigsawGroup> midway = engine().GetState().groups;
  ASSERT_EQ(3u, midway.size());
  op = nullptr;
  ASSERT_TRUE(host.stored.count(L"DynJigsaw"));
  EXPECT_EQ(L"false", host.stored[L"DynJigsaw"]->GetString(L"Solved", L""));
  start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  ExpectSameGroups(midway, engine().GetState().groups);
  op = nullptr;

  // A stored tile naming an element that does not exist.
  host.stored[L"DynJigsaw"] = loctest::ParseXml(
      "<DynJigsaw><Solved>false</Solved><TileGroup1><Tile1><ColumnsCount>1</ColumnsCount><Column1>nothing</"
      "Column1>"
      "<PreferredPosition>0, 0</PreferredPosition><InitialPosition>0, 0</InitialPosition><Position>0, "
      "0</Position>"
      "<InitialRotation>0</InitialRotation><Rotation>0</Rotation></Tile1></TileGroup1></DynJigsaw>");
  start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  EXPECT_EQ(4u, engine().GetState().groups.size());
  EXPECT_EQ(1, Count(ReadLogs(m_temp.Path() + "/appdata"), "puzzle state discarded"));

  // Assembled, the puzzle ends and is stored solved; it is not shown again.
  for (int slot = 0; slot < 4; ++slot)
    drop(slot);
  op->GetRunningPuzzle()->SetActive(true);
  // Over once the demo's solved glow has faded in and its sparks have died.
  for (int i = 0; i < 400 && op->GetRunningPuzzle(); ++i) {
    minitest::RunFrame(*renderer, *op->GetRunningPuzzle());
    op->IsWaitedOpOver();
  }
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ(L"true", host.stored[L"DynJigsaw"]->GetString(L"Solved", L""));
  EXPECT_EQ(2u, minitest::ChildNames(*host.stored[L"DynJigsaw"]).size());
  op = nullptr;
  start();
  EXPECT_FALSE(op->GetRunningPuzzle());
  EXPECT_TRUE(op->IsWaitedOpOver());
}

} // namespace
