// The waited operation of a mini-game over a stand-in for the game runner:
// stored states, flags, score and the extra screen of the location.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;

class MinigameWaitedOpTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    minitest::CopyDemoData(m_temp.Path(), minitest::PuzzleDataWithControls());
    tsr::GameRandom::Seed(9);
    manager = new tsr::ScreenManager(*context, nullptr);
    host = std::make_unique<minitest::StandInHost>(*manager, [](tsr::ScreenManager& m) {
      return new DelveCore::CollapsePuzzleScreen(m, L"project/Screens/MiniGames/CollapsePuzzle",
                                                 tsr::ProgressInfo::NoProgress());
    });
  }
  void TearDown() override {
    op = nullptr;
    host.reset();
    manager->ReleaseScreens();
    manager = nullptr;
    ObjectFixture::TearDown();
  }
  void Start() {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Collapse", loader));
    op = new DelveCore::MinigameWaitedOp(*host, L"Collapse", *loader);
    if (DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle()) {
      wrapper->SetActive(true);
      wrapper->InitScreenLoop(false);
      minitest::EnterMouse(*window);
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count && op->GetRunningPuzzle(); ++i)
      minitest::RunFrame(*renderer, *op->GetRunningPuzzle());
  }
  DelveCore::CollapsePuzzleScreen& Puzzle() {
    return dynamic_cast<DelveCore::CollapsePuzzleScreen&>(op->GetRunningPuzzle()->GetGameScreen());
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  std::unique_ptr<minitest::StandInHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(MinigameWaitedOpTest, AStoredSolvedPuzzleShowsNothingAndIsOverAtOnce) {
  host->stored[L"Collapse"] =
      loctest::ParseXml("<Collapse><SkipProgress>0.2</SkipProgress><Solved>true</Solved></Collapse>");
  const RefCounterPtr<tsr::XmlNode> before = host->stored[L"Collapse"];
  Start();
  EXPECT_EQ(0, host->screensMade);
  EXPECT_FALSE(host->extra);
  EXPECT_TRUE(op->IsWaitedOpOver());
  op = nullptr;
  EXPECT_EQ(before, host->stored[L"Collapse"]);
  EXPECT_EQ(nullptr, host->score);
}

TEST_F(MinigameWaitedOpTest, ALeftPuzzleIsStoredAndResumed) {
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  EXPECT_EQ(L"minigame", host->extraName);
  EXPECT_EQ(&Puzzle().GetEngine(), host->score);
  EXPECT_FALSE(op->IsWaitedOpOver());
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(Puzzle().GetCollapseEngine().GetHelp(path));
  ASSERT_TRUE(Puzzle().GetCollapseEngine().Click(path[0]));
  const DelveCore::CollapseField board = Puzzle().GetCollapseEngine().GetGameField();
  op = nullptr;
  EXPECT_EQ(nullptr, host->score);
  ASSERT_TRUE(host->stored.count(L"Collapse"));
  EXPECT_EQ(L"false", host->stored[L"Collapse"]->GetString(L"Solved", L""));

  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  EXPECT_EQ(board, Puzzle().GetCollapseEngine().GetGameField());
  EXPECT_TRUE(Puzzle().GetCollapseEngine().CanUndo());

  // Before a save the running game writes its state and goes on.
  host->stored.clear();
  op->WriteState();
  ASSERT_TRUE(host->stored.count(L"Collapse"));
  EXPECT_TRUE(op->GetRunningPuzzle());
  RefCounterPtr<tsr::XmlNode> history;
  EXPECT_TRUE(host->stored[L"Collapse"]->GetChild(L"UndoHistory", history));
}

TEST_F(MinigameWaitedOpTest, ASkipSetsTheFlagAndStoresTheSolvedPuzzle) {
  host->stored[L"Collapse"] =
      loctest::ParseXml("<Collapse><SkipProgress>1</SkipProgress><Solved>false</Solved>"
                        "<LevelIndex>0</LevelIndex><GameFieldSize>9, 9</GameFieldSize>"
                        "<GameField/></Collapse>");
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  Frames(3);
  const RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper = op->GetRunningPuzzle();
  tsr::TButton& skip = op->GetRunningPuzzle()->GetSkipButton();
  ASSERT_TRUE(skip.IsEnabled());
  const tsr::RectT<float> r = skip.GetPlacementRect(true);
  minitest::LeftClick(
      *window, Point(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2)));
  Frames(2);
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_FALSE(op->GetRunningPuzzle());
  EXPECT_FALSE(host->extra) << "the finished puzzle stays on the location";
  EXPECT_FALSE(wrapper->IsActive()) << "the finished puzzle still takes input";
  EXPECT_TRUE(host->flags[L"Collapse_WasSkipped"]);
  EXPECT_EQ(L"true", host->stored[L"Collapse"]->GetString(L"Solved", L""));
  EXPECT_EQ(2u, minitest::ChildNames(*host->stored[L"Collapse"]).size());
}

} // namespace
