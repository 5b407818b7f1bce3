// Jigsaw and Tangram started by keyword as a level script starts them, over a
// stand-in for the game runner and a location with a background layer:
// solved by mouse, stored, resumed, and replaced when tampered with.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/MiniGames/JigsawScreenSupport.h"
#include "DelveCore/MiniGames/MinigameHostStandIn.h"

#include <DelveCore/Game/GameState.h>
#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Nucleus/DebugLog.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using jigsawtest::Point;
using tsr::RefCounterPtr;

// Runs each test once per puzzle keyword, through the operation a script would wait on. Start
// makes a loader and an operation from the keyword and points the inherited puzzle and state at
// the ones it runs, so that the fixture's mouse player works on them. Frames go through the
// wrapper screen, not the puzzle itself. Stop drops the operation while the host keeps the stored
// state, which is what the next Start resumes, replaces or finds solved.
class JigsawWaitedOpTest : public jigsawtest::JigsawScreenFixture,
                           public ::testing::WithParamInterface<const wchar_t*> {
protected:
  void SetUp() override {
    JigsawScreenFixture::SetUp();
    CopyTangramData({"gfx/framework/controls"});
    const std::string xml =
        "<Location>" +
        loctest::Group("Folder", "root", 0, false, "",
                       loctest::Group("Folder", "back") + loctest::Group("Folder", "background")) +
        "</Location>";
    location =
        new DelveCore::Location(L"tower", *loctest::LayerTree(xml), new DelveCore::LocVocabulary(L"", false));
    gameState = new DelveCore::GameState(tsr::ProgressInfo::NoProgress());
    host = std::make_unique<minitest::LocationHost>(*manager, *location, *gameState);
  }
  // Released in reverse order of use: the operation was made with the host, and the host with the
  // location and the game state.
  void TearDown() override {
    Stop();
    host.reset();
    gameState = nullptr;
    location = nullptr;
    JigsawScreenFixture::TearDown();
  }
  const wchar_t* Id() const { return GetParam(); }
  // If the stored puzzle is already solved no screen runs, and puzzle and state stay null, so no
  // move may be played then.
  void Start() {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(Id(), loader));
    op = new DelveCore::MinigameWaitedOp(*host, Id(), *loader);
    if (DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle()) {
      puzzle = &dynamic_cast<DelveCore::JigsawPuzzleScreen&>(wrapper->GetGameScreen());
      // The counted pointer keeps the state alive after the local loader is gone.
      state = &static_cast<DelveCore::JigsawState&>(loader->GetMinigameState());
      wrapper->SetActive(true);
      wrapper->InitScreenLoop(false);
      minitest::EnterMouse(*window);
    }
  }
  void Stop() {
    op = nullptr;
    puzzle = nullptr;
    state = nullptr;
  }
  void WrapperFrame() { minitest::RunFrame(*renderer, *op->GetRunningPuzzle()); }
  // Plays until the operation is over; false when it is not within the bound.
  bool PlayToTheEnd() {
    for (int frame = 0; frame < 2000; ++frame) {
      if (op->IsWaitedOpOver())
        return true;
      // Moves stop once the puzzle is solved, but frames go on, since the operation is over only
      // after the ending.
      if (!state->IsSolved())
        PlayOneStep();
      WrapperFrame();
    }
    return false;
  }

  RefCounterPtr<DelveCore::Location> location;
  RefCounterPtr<DelveCore::GameState> gameState;
  std::unique_ptr<minitest::LocationHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_P(JigsawWaitedOpTest, SolvedByMouseStoredAsSolvedAndOverAtOnceNextTime) {
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  ASSERT_TRUE(PlayToTheEnd());
  EXPECT_FALSE(host->flags.count(std::wstring(Id()) + L"_WasSkipped"));
  EXPECT_EQ(L"true", host->stored[Id()]->GetString(L"Solved", L""));
  Stop();
  Start();
  EXPECT_FALSE(op->GetRunningPuzzle());
  EXPECT_TRUE(op->IsWaitedOpOver());
  // Still 1 after two starts: the second made no screen.
  EXPECT_EQ(1, host->screensMade);
}

TEST_P(JigsawWaitedOpTest, ALeftPuzzleResumesUnchangedATamperedOneStartsAfresh) {
  Start();
  for (int i = 0; i < 3; ++i) {
    PlayOneStep();
    WrapperFrame();
  }
  const jigsawtest::Layout before = jigsawtest::Snapshot(*state);
  Stop();
  EXPECT_EQ(L"false", host->stored[Id()]->GetString(L"Solved", L""));
  // With another seed a new shuffle would hardly match, so an equal layout shows that the stored
  // one was used.
  tsr::GameRandom::Seed(77);
  Start();
  EXPECT_EQ(before, jigsawtest::Snapshot(*state));
  Stop();

  // A tile name changed by hand: a new game, and a warning in the log.
  host->stored[Id()]->SetString(L"GameField/Group1/Tiles", L"nobody", false);
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  EXPECT_NE(before, jigsawtest::Snapshot(*state));
  size_t tiles = 0;
  for (const DelveCore::JigsawTileGroup& group : state->gameField)
    tiles += group.tiles.size();
  // Equal counts mean that every piece lies alone, as in a new game; one joined pair among nine
  // pieces would give 8 groups for 9 tiles.
  EXPECT_EQ(state->gameField.size(), tiles);
  const std::string log = minitest::LogText(m_temp);
  EXPECT_NE(std::string::npos, log.find("Saved Jigsaw puzzle state discarded (unknown tile 'nobody')"));
}

// The keyword picks the loader and is also the key of the stored state.
INSTANTIATE_TEST_SUITE_P(Kinds, JigsawWaitedOpTest, ::testing::Values(L"Jigsaw", L"JigsawTangram"));

} // namespace
