// The Sliding screen over the demo data, on the fake renderer with the
// fixed-step clock: solved by mouse clicks found by a breadth-first search.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/MiniGames/Sliding/SlidingPuzzleScreen.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using TileNames = std::vector<std::wstring>;

// The cells to click, from names to the solved layout.
std::vector<Point> Solve(const TileNames& start, const TileNames& goal, int columns) {
  std::map<TileNames, std::pair<TileNames, Point>> from{{start, {TileNames(), Point(-1, -1)}}};
  std::deque<TileNames> queue{start};
  while (!queue.empty() && !from.count(goal)) {
    const TileNames current = queue.front();
    queue.pop_front();
    for (int i = 0; i < static_cast<int>(current.size()); ++i) {
      if (current[static_cast<size_t>(i)].empty())
        continue;
      const int c = i % columns;
      for (int j : {i - columns, i + columns, c > 0 ? i - 1 : -1, c < columns - 1 ? i + 1 : -1}) {
        if (j < 0 || j >= static_cast<int>(current.size()) || !current[static_cast<size_t>(j)].empty())
          continue;
        TileNames next = current;
        std::swap(next[static_cast<size_t>(i)], next[static_cast<size_t>(j)]);
        if (from.emplace(next, std::make_pair(current, Point(c, i / columns))).second)
          queue.push_back(next);
        break;
      }
    }
  }
  std::vector<Point> clicks;
  for (TileNames at = goal; at != start; at = from.at(at).first)
    clicks.insert(clicks.begin(), from.at(at).second);
  return clicks;
}

class SlidingScreenTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
    for (const char* file : {"xml/project.xml", "xml/minigames.xml", "gfx/minigames"}) {
      const std::filesystem::path target = m_temp.Path() + "/data/GameData/" + file;
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy(source / file, target, std::filesystem::copy_options::recursive);
    }
    tsr::ResourceLoader::Instance().ClearCache();
    manager = new tsr::ScreenManager(*context, nullptr);
    tsr::GameRandom::Seed(3);
    puzzle = new DelveCore::SlidingPuzzleScreen(*manager, L"project/Screens/MiniGames/SlidingPuzzle",
                                                tsr::ProgressInfo::NoProgress());
    state = new DelveCore::SlidingState;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
    window->GetMouseInput().FireMouseEnter(Point(0, 0), buttons);
    Frame();
  }
  void TearDown() override {
    puzzle = nullptr;
    manager->ReleaseScreens();
    manager = nullptr;
    ObjectFixture::TearDown();
  }
  void Frame() {
    renderer->NextScreenZPosition();
    puzzle->RenderScene();
    renderer->Display();
    puzzle->CalcScene();
  }
  void Click(const Point& cell) {
    window->GetMouseInput().FireMouseMove(puzzle->GetCellWindowPoint(cell));
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
  }
  TileNames Current() const {
    TileNames names;
    for (const auto& tile : state->gameField)
      names.push_back(tile.name);
    return names;
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  RefCounterPtr<DelveCore::SlidingPuzzleScreen> puzzle;
  RefCounterPtr<DelveCore::SlidingState> state;
};

TEST_F(SlidingScreenTest, SolvedByClicksTheStoredStateHoldsSolved) {
  ASSERT_FALSE(puzzle->IsSolved());
  const int columns = state->fieldSize.x;
  TileNames goal(state->gameField.size());
  for (const auto& tile : state->gameField)
    goal[static_cast<size_t>(tile.home.x + columns * tile.home.y)] = tile.name;
  const std::vector<Point> clicks = Solve(Current(), goal, columns);
  ASSERT_FALSE(clicks.empty());
  for (const Point& cell : clicks) {
    Click(cell);
    EXPECT_TRUE(puzzle->IsSliding());
    EXPECT_FALSE(puzzle->IsSolved());
    for (int i = 0; i < 120 && puzzle->IsSliding(); ++i)
      Frame();
    ASSERT_FALSE(puzzle->IsSliding());
  }
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Solved: clicks no longer move anything.
  Click(Point(0, 0));
  EXPECT_FALSE(puzzle->IsSliding());
}

TEST_F(SlidingScreenTest, ClicksOutsideTheFieldMoveNothingAndASkipEndsASlide) {
  const TileNames before = Current();
  window->GetMouseInput().FireMouseMove(Point(2, 2));
  window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  EXPECT_EQ(before, Current());
  EXPECT_FALSE(puzzle->IsSliding());
  // Any tile next to the empty cell starts a slide; a skip ends it.
  for (int i = 0; i < static_cast<int>(before.size()) && !puzzle->IsSliding(); ++i)
    Click(Point(i % state->fieldSize.x, i / state->fieldSize.x));
  ASSERT_TRUE(puzzle->IsSliding());
  puzzle->SetSolved();
  EXPECT_FALSE(puzzle->IsSliding());
  EXPECT_TRUE(puzzle->IsSolved());
  Frame();
}

} // namespace
