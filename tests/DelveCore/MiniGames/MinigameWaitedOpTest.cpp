// The waited operation of a mini-game over a stand-in for the game runner:
// stored states, flags, score and the extra screen of the location. It ends
// only once the player has seen the puzzle's ending, and a hint's moves are
// never stored.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Support/RecordingStatistics.h"
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;

// The stored keys but the skip bar, which fills on while the puzzle shows.
std::wstring Board(const tsr::XmlNode& node) {
  std::wstring text;
  for (RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() != L"SkipProgress")
      text += child->GetName() + L"=" + child->GetString() + L";" + Board(*child);
  }
  return text;
}

class MinigameWaitedOpTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    minitest::CopyDemoData(m_temp.Path(), minitest::PuzzleDataWithControls());
    tsr::GameRandom::Seed(9);
    manager = new tsr::ScreenManager(*context, nullptr);
    statistics = new mwtest::RecordingStatistics;
    tsr::ApplicationStatistics::SetLogger(statistics);
    statistics->calls.clear();
    host = std::make_unique<minitest::StandInHost>(*manager, [](tsr::ScreenManager& m) {
      return new DelveCore::CollapsePuzzleScreen(m, L"project/Screens/MiniGames/CollapsePuzzle",
                                                 tsr::ProgressInfo::NoProgress());
    });
  }
  void TearDown() override {
    tsr::ApplicationStatistics::SetLogger(nullptr);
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
  // Clicks the cell as the player does and lets the board settle; bounded.
  void Play(const Point& cell) {
    Point at;
    ASSERT_TRUE(Puzzle().GetCellWindowPoint(cell, at));
    minitest::LeftClick(*window, at);
    for (int i = 0; i < 600 && Puzzle().IsAnimating() && !op->IsWaitedOpOver(); ++i)
      Frames(1);
  }
  std::wstring StoredBoard() {
    return host->stored.count(L"Collapse") ? Board(*host->stored[L"Collapse"]) : L"(nothing)";
  }

  RefCounterPtr<tsr::ScreenManager> manager;
  std::unique_ptr<minitest::StandInHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
  RefCounterPtr<mwtest::RecordingStatistics> statistics;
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
  EXPECT_EQ(L"instructions/CollapsePuzzle", host->nextLevelHint);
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

// The player who does not answer "Yes" to the question keeps the puzzle.
TEST_F(MinigameWaitedOpTest, ASkipNotConfirmedChangesNothing) {
  host->stored[L"Collapse"] = loctest::ParseXml("<Collapse><SkipProgress>1</SkipProgress></Collapse>");
  Start();
  Frames(3);
  const std::wstring board = Board(*minitest::Saved(Puzzle().GetGameState()));
  const tsr::RectT<float> r = op->GetRunningPuzzle()->GetSkipButton().GetPlacementRect(true);
  ASSERT_TRUE(op->GetRunningPuzzle()->GetSkipButton().IsEnabled());
  minitest::LeftClick(
      *window, Point(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2)));
  Frames(2);
  EXPECT_FALSE(op->IsWaitedOpOver());
  EXPECT_FALSE(op->GetRunningPuzzle()->IsSkipped());
  EXPECT_EQ(board, Board(*minitest::Saved(Puzzle().GetGameState())));
  EXPECT_FALSE(host->flags.count(L"Collapse_WasSkipped"));
}

TEST_F(MinigameWaitedOpTest, ASkipSetsTheFlagAndStoresTheSolvedPuzzle) {
  minitest::DropSkipQuestion(m_temp.Path());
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
  // The demo's solved glow is not shown for a skip: the operation ends
  // after the time after a skip (3 s).
  int frames = 0;
  for (; frames < 400 && !op->IsWaitedOpOver(); ++frames)
    Frames(1);
  EXPECT_NEAR(180, frames, 10);
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_FALSE(op->GetRunningPuzzle());
  EXPECT_FALSE(host->extra) << "the finished puzzle stays on the location";
  EXPECT_FALSE(wrapper->IsActive()) << "the finished puzzle still takes input";
  EXPECT_TRUE(host->flags[L"Collapse_WasSkipped"]);
  EXPECT_EQ(L"true", host->stored[L"Collapse"]->GetString(L"Solved", L""));
  EXPECT_EQ(2u, minitest::ChildNames(*host->stored[L"Collapse"]).size());
}

// Solved by play, the operation goes on while the last blocks shrink: the
// player sees them vanish, and the puzzle logs its solving.
TEST_F(MinigameWaitedOpTest, SolvedByPlayTheOperationEndsAfterTheLastBlocksVanish) {
  Start();
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(Puzzle().GetCollapseEngine().GetHelp(path));
  for (size_t i = 0; i + 1 < path.size(); ++i)
    Play(path[i]);
  ASSERT_FALSE(op->IsWaitedOpOver());
  const RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper = op->GetRunningPuzzle();
  Point at;
  ASSERT_TRUE(Puzzle().GetCellWindowPoint(path.back(), at));
  minitest::LeftClick(*window, at);
  int closing = 0;
  for (int frame = 0; frame < 600 && !op->IsWaitedOpOver(); ++frame) {
    closing += wrapper->GetGameScreen().GetGameState().IsSolved() ? 1 : 0;
    Frames(1);
  }
  ASSERT_TRUE(op->IsWaitedOpOver());
  EXPECT_GT(closing, 5) << "the last blocks were not seen to vanish";
  EXPECT_TRUE(wrapper->GetGameScreen().IsSolved());
  EXPECT_EQ(std::vector<std::wstring>{L"Minigame solved [Collapse]"}, statistics->calls);
  EXPECT_EQ(L"true", host->stored[L"Collapse"]->GetString(L"Solved", L""));
  EXPECT_FALSE(host->flags.count(L"Collapse_WasSkipped"));
}

// A hint plays the whole solution on the board: it ends nothing, and a save
// or a leave during it, even in its last step, stores the board from before.
TEST_F(MinigameWaitedOpTest, AHintNeitherEndsNorStoresThePuzzle) {
  Start();
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(Puzzle().GetCollapseEngine().GetHelp(path));
  Play(path[0]);
  op->WriteState();
  const std::wstring before = StoredBoard();
  Puzzle().Help();
  ASSERT_TRUE(Puzzle().IsPlayingHint());
  int changed = 0;
  bool lastStep = false;
  for (int frame = 0; frame < 6000 && !lastStep; ++frame) {
    Frames(1);
    ASSERT_FALSE(op->IsWaitedOpOver()) << "the hint ended the puzzle at frame " << frame;
    ASSERT_TRUE(Puzzle().IsPlayingHint());
    op->WriteState();
    changed += StoredBoard() != before ? 1 : 0;
    lastStep = Puzzle().GetGameState().IsSolved();
  }
  ASSERT_TRUE(lastStep) << "the hint never reached its last step";
  EXPECT_EQ(0, changed) << "a save during the hint stored its moves";
  op = nullptr;
  EXPECT_EQ(before, StoredBoard());
  EXPECT_EQ(L"false", host->stored[L"Collapse"]->GetString(L"Solved", L""));
  EXPECT_TRUE(statistics->calls.empty());
}

} // namespace
