// The Collapse screen over the demo data, on the fake renderer with the
// fixed-step clock: played by mouse events at the cells' window points.
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"

#include <DelveCore/MiniGames/Collapse/CollapsePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TMessage.h>
#include <Tessera/Game/Objects/TText.h>

#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Window/TouchInput.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;

// Records the instruction remarks asked for.
class RecordingShower : public DelveCore::InstructionsShower {
public:
  void ShowRemark(const std::wstring& id) override { shown.push_back(id); }
  void CloseRemark() override { ++closed; }
  // Ids are kept in the order asked and compared as a whole list, so a remark asked for twice
  // fails a test just as a missing one does.
  std::vector<std::wstring> shown;
  int closed = 0;
};

// Most tests play the screen itself with Frame and read the results from puzzle and state. Those
// about skipping call Wrap and then step the wrapper with WrapperFrames instead.
class CollapseScreenTest
    : public minitest::PuzzleScreenFixture<DelveCore::CollapsePuzzleScreen, DelveCore::CollapseState> {
protected:
  void SetUp() override {
    PuzzleScreenFixture::SetUp();
    // Seeded before the screen is made, so whatever it draws from GameRandom while being built is
    // the same in every run.
    tsr::GameRandom::Seed(7);
    Show(new DelveCore::CollapsePuzzleScreen(*manager, L"project/Screens/MiniGames/CollapsePuzzle",
                                             tsr::ProgressInfo::NoProgress()),
         new DelveCore::CollapseState);
  }
  void TearDown() override {
    // The wrapper was built over the base fixture's manager and puzzle, so it is let go before the
    // base takes those down.
    wrapper = nullptr;
    PuzzleScreenFixture::TearDown();
  }
  std::vector<std::string> DemoFiles() const override { return minitest::PuzzleDataWithControls(); }
  // Frames until the board is idle; bounded.
  void Settle() {
    // The clock makes 60 steps a second, so 600 frames are about ten seconds. A board that never
    // comes to rest then fails the checks below instead of hanging the run.
    for (int i = 0; i < 600 && (puzzle->IsAnimating() || puzzle->IsPlayingHint()); ++i)
      Frame();
    ASSERT_FALSE(puzzle->IsAnimating());
    ASSERT_FALSE(puzzle->IsPlayingHint());
  }
  // A failed ASSERT leaves only this helper, not the test that called it: without a window point
  // no click is sent, and the caller goes on to its own checks. The single frame afterwards does
  // not wait for the blocks, so a test that needs a resting board calls Settle as well.
  void ClickCell(const Point& cell) {
    Point at;
    ASSERT_TRUE(puzzle->GetCellWindowPoint(cell, at)) << cell.x << "," << cell.y;
    minitest::LeftClick(*window, at);
    Frame();
  }

  // The wrapper around the puzzle, drawn and calculated in its place.
  void Wrap() {
    // The shower has to exist first, as the wrapper takes it by reference along with the manager
    // and the puzzle.
    shower = new RecordingShower;
    wrapper = new DelveCore::MinigameEffectsScreen(nullptr, *shower, *manager, *puzzle);
    // Only one of the two is active at a time: the puzzle steps back before the wrapper takes
    // over. After this the tests must step with WrapperFrames.
    puzzle->SetActive(false);
    wrapper->SetActive(true);
    wrapper->InitScreenLoop(false);
  }
  void WrapperFrames(int count) {
    for (int i = 0; i < count; ++i)
      minitest::RunFrame(*renderer, *wrapper);
  }
  // The middle of the button's rectangle serves as a window point without conversion, unlike in
  // the restart test, which converts its button's centre first. No frame is run here, so a caller
  // sees what the click did by itself.
  void ClickButton(tsr::TButton& button) {
    const tsr::RectT<float> r = button.GetPlacementRect(true);
    const Point at(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
    minitest::LeftClick(*window, at);
  }

  // Kept as a member so that it outlives the wrapper, which TearDown drops while the fixture still
  // holds this.
  RefCounterPtr<RecordingShower> shower;
  RefCounterPtr<DelveCore::MinigameEffectsScreen> wrapper;
};

// The state is solved with the last click; the screen, whose word ends the
// puzzle, only once the last blocks have shrunk away.
TEST_F(CollapseScreenTest, SolvedByClicksTheScreenReportsSolvedOnceTheLastBlocksVanish) {
  // The screen plays the very object given to Show, not a copy, which is why the tests can read
  // the progress straight from state.
  EXPECT_EQ(&puzzle->GetGameState(), state.Get());
  EXPECT_FALSE(puzzle->IsSolved());
  DelveCore::CollapsePuzzleEngine::Points path;
  // The path lists the cells to click, in order, to clear the board from where it now stands.
  ASSERT_TRUE(puzzle->GetCollapseEngine().GetHelp(path));
  for (const Point& cell : path) {
    ClickCell(cell);
    // Addresses are compared rather than cells, since the same cell may be clicked twice on the
    // way and would then pass for the last one. The last click is not settled, so its animation is
    // still running for the loop below.
    if (&cell != &path.back())
      Settle();
  }
  ASSERT_TRUE(state->IsSolved());
  int shrinking = 0;
  // Counts the frames from the solved state to the screen's own report.
  for (; shrinking < 600 && !puzzle->IsSolved(); ++shrinking)
    Frame();
  // A screen that reported solved along with its state would leave the count at 0; more than five
  // frames show that it waited.
  EXPECT_GT(shrinking, 5);
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_FALSE(puzzle->IsAnimating());
  const RefCounterPtr<tsr::XmlNode> saved = minitest::Saved(*state);
  EXPECT_EQ(L"true", saved->GetString(L"Solved", L""));
  // A solved game saves only these two keys. The whole list is compared, so a board or history
  // left in the save would fail.
  EXPECT_EQ((std::vector<std::wstring>{L"SkipProgress", L"Solved"}), minitest::ChildNames(*saved));
}

TEST_F(CollapseScreenTest, ClicksDuringAnAnimationAreIgnoredAndUndoRestores) {
  // A copy, not a reference: the engine's own field changes with the clicks, and this one is
  // compared with it at the end.
  const DelveCore::CollapseField start = puzzle->GetCollapseEngine().GetGameField();
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(puzzle->GetCollapseEngine().GetHelp(path));
  // The second cell of the path is needed for the click that must be ignored.
  ASSERT_GE(path.size(), 2u);
  ClickCell(path[0]);
  ASSERT_TRUE(puzzle->IsAnimating());
  // Each accepted click adds a board to the history, so an unchanged size shows that the second
  // click was dropped.
  const size_t history = state->history.size();
  // Still shrinking: a second click changes nothing.
  Point at;
  // While the blocks move the cell may have no window point, and then there is nothing to click.
  // The events are fired one by one, without a frame, so the board is still in the same moment of
  // its animation.
  if (puzzle->GetCellWindowPoint(path[1], at)) {
    window->GetMouseInput().FireMouseMove(at);
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  }
  EXPECT_EQ(history, state->history.size());
  Settle();
  // One step back must reach the first board with nothing left to undo; had the second click
  // counted, a step would remain.
  puzzle->UndoStep();
  EXPECT_EQ(start, puzzle->GetCollapseEngine().GetGameField());
  EXPECT_FALSE(puzzle->GetCollapseEngine().CanUndo());
}

TEST_F(CollapseScreenTest, AHintDemonstratesAndRewindsWithoutReportingSolved) {
  const DelveCore::CollapseField start = puzzle->GetCollapseEngine().GetGameField();
  puzzle->Help();
  ASSERT_TRUE(puzzle->IsPlayingHint());
  bool reportedSolved = false;
  int frames = 0;
  // The hint plays its clicks on the real board and then takes them back. 3000 frames, about 50
  // seconds, bound the wait.
  for (; frames < 3000 && puzzle->IsPlayingHint(); ++frames) {
    Frame();
    // Looked at in every frame, because the board is rewound at the end and a report made only
    // while it was clear would go unseen afterwards.
    reportedSolved = reportedSolved || puzzle->IsSolved();
  }
  ASSERT_FALSE(puzzle->IsPlayingHint());
  EXPECT_FALSE(reportedSolved);
  EXPECT_EQ(start, puzzle->GetCollapseEngine().GetGameField());
  EXPECT_FALSE(puzzle->GetCollapseEngine().CanUndo());
}

// A hint asked again during a hint, or an undo during one, first takes back
// the clicks the hint made: the board, its history and the save stay the
// player's.
TEST_F(CollapseScreenTest, AHintAskedAgainOrAnUndoDuringAHintTakesItsClicksBack) {
  DelveCore::CollapsePuzzleEngine& engine = puzzle->GetCollapseEngine();
  const DelveCore::CollapseField start = engine.GetGameField();
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(engine.GetHelp(path));
  // One click goes to the player and two to the hint, so a path of four leaves at least one more
  // to play, and the hint is still running when it is interrupted.
  ASSERT_GE(path.size(), 4u);
  ClickCell(path[0]);
  Settle();
  // The board after the player's own click: every return from a hint is measured against it.
  const DelveCore::CollapseField mine = engine.GetGameField();
  // The order matters. The hint round ends with the player's click still in place, which the undo
  // round needs; the undo round takes that click away.
  for (const std::string second : {"hint", "undo"}) {
    puzzle->Help();
    // Two of the hint's clicks on the board.
    for (int i = 0; i < 3000 && state->history.size() < 3; ++i)
      Frame();
    ASSERT_EQ(3u, state->history.size()) << second;
    ASSERT_TRUE(puzzle->IsPlayingHint()) << second;
    if (second == "hint") {
      puzzle->Help();
      ASSERT_TRUE(puzzle->IsPlayingHint());
      // No frame has run since the second request, so the first hint's clicks must be gone at
      // once, not when the new hint ends.
      EXPECT_EQ(mine, engine.GetGameField());
      RefCounterPtr<tsr::XmlNode> saved;
      // Written to a new root and read into a separate state, to see what a resume would get while
      // the hint is still playing.
      tsr::XmlFactory::CreateNewRoot(L"Collapse", saved);
      puzzle->WriteGameState(*saved);
      RefCounterPtr<DelveCore::CollapseState> stored = new DelveCore::CollapseState;
      stored->Load(*saved);
      EXPECT_EQ(mine, stored->field) << "the save holds the first hint's clicks";
      EXPECT_EQ(1u, stored->history.size());
      // The bound is twice that of the plain hint test; the loop ends as soon as the hint does.
      for (int i = 0; i < 6000 && puzzle->IsPlayingHint(); ++i)
        Frame();
      ASSERT_FALSE(puzzle->IsPlayingHint());
      EXPECT_EQ(mine, engine.GetGameField()) << "the first hint's clicks stayed";
      EXPECT_EQ(1u, state->history.size());
    } else {
      // One undo drops the hint's two clicks and the player's one as well: the history goes from 3
      // entries to none.
      puzzle->Undo();
      EXPECT_FALSE(puzzle->IsPlayingHint());
      EXPECT_EQ(start, engine.GetGameField()) << "the undo kept the hint's first click";
      EXPECT_TRUE(state->history.empty());
    }
  }
}

// A save, a leave, a hint or a new video mode while a click's blocks fall
// keeps the board as it lies once they have landed: nothing floats after a
// resume.
TEST_F(CollapseScreenTest, ASaveAHintOrARecreationDuringAClickKeepsTheSettledBoard) {
  DelveCore::CollapsePuzzleEngine& engine = puzzle->GetCollapseEngine();
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(engine.GetHelp(path));
  ClickCell(path[0]);
  ASSERT_TRUE(puzzle->IsAnimating());
  // The expected board is worked out on a copy with the engine's own Settle, so the game itself
  // goes on falling.
  DelveCore::CollapseField settled = engine.GetGameField();
  DelveCore::CollapsePuzzleEngine::Settle(settled);
  // If the first click left nothing hanging, the settled and the floating board would be equal and
  // the checks below would prove nothing.
  ASSERT_NE(settled, engine.GetGameField()) << "the click leaves nothing to fall";
  // Saves the running game, loads the save into a separate state and expects the settled board
  // with only the player's click in the history.
  const auto expectSaved = [&](const char* when) {
    RefCounterPtr<tsr::XmlNode> saved;
    tsr::XmlFactory::CreateNewRoot(L"Collapse", saved);
    puzzle->WriteGameState(*saved);
    RefCounterPtr<DelveCore::CollapseState> stored = new DelveCore::CollapseState;
    stored->Load(*saved);
    EXPECT_EQ(settled, stored->field) << when;
    EXPECT_EQ(1u, stored->history.size()) << when;
  };
  expectSaved("as the blocks shrink");
  // Twenty frames, a third of a second, carry the animation from shrinking to falling; it must
  // still be running for the next save to catch blocks in the air.
  for (int i = 0; i < 20 && puzzle->IsAnimating(); ++i)
    Frame();
  ASSERT_TRUE(puzzle->IsAnimating());
  expectSaved("as the blocks fall");
  // Saving must settle only what is written: the blocks on the screen keep falling.
  EXPECT_TRUE(puzzle->IsAnimating()) << "the save changed the game";
  // Asked for while blocks are still in the air, the hint must start from the board as it would
  // have landed.
  puzzle->Help();
  ASSERT_TRUE(puzzle->IsPlayingHint());
  expectSaved("in the hint");
  // The player's click is the first entry, so the second comes from the hint's first click.
  for (int i = 0; i < 300 && state->history.size() < 2; ++i)
    Frame();
  ASSERT_EQ(2u, state->history.size()) << "the hint's first click";
  // Each entry is the board as it was before its click: entry 0 belongs to the player's click,
  // entry 1 to the hint's.
  EXPECT_EQ(settled, state->history[1]) << "the hint played from a floating board";
  // The recreation comes in the middle of the hint. The state object stays the same, the hint's
  // click is taken back and the player's stays. The engine is then asked for through puzzle again,
  // not through the reference taken above.
  minitest::RecreateAndFollow(puzzle);
  EXPECT_FALSE(puzzle->IsAnimating());
  EXPECT_FALSE(puzzle->IsPlayingHint());
  EXPECT_EQ(state.Get(), &puzzle->GetGameState());
  EXPECT_EQ(settled, puzzle->GetCollapseEngine().GetGameField());
  EXPECT_EQ(1u, state->history.size());
}

// The stuck message offers to undo or to start again: both are buttons, with
// a caption in every language.
TEST_F(CollapseScreenTest, TheRestartTheStuckMessageOffersIsAButton) {
  for (const wchar_t* language : {L"EN", L"DE"}) {
    // Set before the screen is made, so that its captions are loaded in this language.
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    Show(new DelveCore::CollapsePuzzleScreen(*manager, L"project/Screens/MiniGames/CollapsePuzzle",
                                             tsr::ProgressInfo::NoProgress()),
         new DelveCore::CollapseState);
    const DelveCore::CollapseField start = puzzle->GetCollapseEngine().GetGameField();
    RefCounterPtr<tsr::TButton> restart;
    ASSERT_TRUE(puzzle->GetObjects().GetObject(L"Restart", restart)) << language;
    ASSERT_TRUE(restart->GetCaption()) << language;
    const std::wstring caption = restart->GetCaption()->GetText().GetText();
    EXPECT_FALSE(caption.empty()) << language;
    EXPECT_EQ(std::wstring::npos, caption.find(L"Restart/")) << language;
    DelveCore::CollapsePuzzleEngine::Points path;
    ASSERT_TRUE(puzzle->GetCollapseEngine().GetHelp(path));
    ClickCell(path[0]);
    Settle();
    // Makes sure there is something to restart; otherwise the comparison after the click would
    // pass without it.
    ASSERT_NE(start, puzzle->GetCollapseEngine().GetGameField());
    const tsr::RectT<float> r = restart->GetPlacementRect(true);
    // The rectangle is in world coordinates while the click needs a window point, so the centre is
    // converted first and then cut to whole pixels.
    const tsr::PointT<float> centre = puzzle->GetCoordConv().WorldToWindowFloat(
        tsr::PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    minitest::LeftClick(*window, Point(static_cast<int>(centre.x), static_cast<int>(centre.y)));
    Frame();
    EXPECT_EQ(start, puzzle->GetCollapseEngine().GetGameField()) << language;
    // A restart also empties the history, so it cannot be undone back into the old game.
    EXPECT_TRUE(state->history.empty()) << language;
  }
}

TEST_F(CollapseScreenTest, InstructionsShowAfterTheirDelayAndSkippingSolves) {
  RefCounterPtr<RecordingShower> shower = new RecordingShower;
  puzzle->SetInstructionsShower(*shower);
  // Half a second is 30 frames: after 20 nothing may have been asked, after 40 the remark must
  // have been asked once.
  puzzle->ShowInstructions(0.5f);
  for (int i = 0; i < 20; ++i)
    Frame();
  EXPECT_TRUE(shower->shown.empty());
  for (int i = 0; i < 20; ++i)
    Frame();
  EXPECT_EQ(std::vector<std::wstring>{L"instructions/CollapsePuzzle"}, shower->shown);
  // The delay reads -1 once the remark has been shown, and a negative delay asks for nothing, as
  // the next call checks.
  EXPECT_FLOAT_EQ(-1.0f, puzzle->GetInstructionsDelay());
  puzzle->ShowInstructions(-1.0f);
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(1u, shower->shown.size());

  // Unlike solving by clicks, this has no blocks to wait for, so the screen reports solved at
  // once.
  puzzle->SetSolved();
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Shown again solved (after a new language), it does not ask for its goal again.
  puzzle->ShowInstructions(0.0f);
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(1u, shower->shown.size());
}

TEST_F(CollapseScreenTest, SkipIsEnabledAfterItsCountdownAndSkippingEndsThePuzzle) {
  // Both change the temporary data, so they come before Wrap builds the wrapper over it.
  minitest::DropSkipQuestion(m_temp.Path());
  minitest::DropSolvedGlow(m_temp.Path());
  Wrap();
  EXPECT_TRUE(wrapper->GetUndoButton().IsEnabled());
  // Just over a second; by then the wrapper has had the puzzle ask for its remark.
  WrapperFrames(62);
  EXPECT_EQ(std::vector<std::wstring>{L"instructions/CollapsePuzzle"}, shower->shown);
  WrapperFrames(228); // about 4.8 s
  EXPECT_FALSE(wrapper->GetSkipButton().IsEnabled());
  // The countdown takes 300 frames, five seconds, and 62 + 228 = 290 have run: about 0.967. The
  // tolerance of 0.02 allows for six frames.
  EXPECT_NEAR(290.0f / 300.0f, state->GetSkipProgress(), 0.02f);
  // A click on the button while it is disabled must not skip.
  ClickButton(wrapper->GetSkipButton());
  EXPECT_FALSE(wrapper->IsSkipped());
  // 290 + 20 = 310 frames, past the 300 of the countdown.
  WrapperFrames(20);
  EXPECT_TRUE(wrapper->GetSkipButton().IsEnabled());
  EXPECT_FALSE(wrapper->IsSolvedWithEffects());

  ClickButton(wrapper->GetSkipButton());
  ASSERT_TRUE(wrapper->IsSkipped());
  WrapperFrames(2);
  // Neither a solved animation nor an emitter: over at once.
  EXPECT_TRUE(wrapper->IsSolvedWithEffects());
  EXPECT_FALSE(wrapper->GetSkipButton().IsEnabled());
  EXPECT_FALSE(wrapper->GetUndoButton().IsEnabled());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
}

TEST_F(CollapseScreenTest, AStoredProgressAboveOneActsAsOne) {
  // Stored before the wrapper is made, as a loaded game would have it.
  state->SetSkipProgress(7.5f);
  Wrap();
  EXPECT_FLOAT_EQ(1.0f, wrapper->GetSkipProgress());
  WrapperFrames(1);
  EXPECT_TRUE(wrapper->GetSkipButton().IsEnabled());
  // The state still held 7.5 when the wrapper was made; after a frame it has the limited value
  // too.
  EXPECT_FLOAT_EQ(1.0f, state->GetSkipProgress());
}

// With the demo's solved glow, a skip waits the time after a skip.
TEST_F(CollapseScreenTest, ASkipWithASolvedAnimationEndsAfterTheTimeAfterSkip) {
  minitest::DropSkipQuestion(m_temp.Path());
  // A full countdown from the start: the button is enabled after one frame.
  state->SetSkipProgress(1.0f);
  Wrap();
  WrapperFrames(1);
  ClickButton(wrapper->GetSkipButton());
  ASSERT_TRUE(wrapper->IsSkipped());
  // The puzzle is solved with the skip itself; only the wrapper's report waits.
  EXPECT_TRUE(puzzle->IsSolved());
  // Not over after 170 frames, about 2.8 seconds, but over after 185, about 3.1 seconds.
  WrapperFrames(170);
  EXPECT_FALSE(wrapper->IsSolvedWithEffects());
  WrapperFrames(15);
  EXPECT_TRUE(wrapper->IsSolvedWithEffects());
}

// A board without a way to clear it: the hint says so with the demo's message.
TEST_F(CollapseScreenTest, AHintOnAStuckBoardShowsTheNoMoreMovesMessage) {
  // The texts must be in the temporary data, and the language set, before the screen is made
  // again, since the message is compared in English.
  minitest::CopyDemoData(m_temp.Path(), {"xml/text_project.xml"});
  tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  Show(new DelveCore::CollapsePuzzleScreen(*manager, L"project/Screens/MiniGames/CollapsePuzzle",
                                           tsr::ProgressInfo::NoProgress()),
       new DelveCore::CollapseState);
  const std::string empty = "empty, empty, empty, empty, empty, empty";
  RefCounterPtr<DelveCore::CollapseState> stuck = new DelveCore::CollapseState;
  // Six columns by four rows with one red and one green block: neither has a partner of its
  // colour, so no click can remove anything, though the board is not clear.
  stuck->Load(*loctest::ParseXml(
      "<S><Solved>false</Solved><LevelIndex>0</LevelIndex><GameFieldSize>6, 4"
      "</GameFieldSize><GameField><Row1>red, green, empty, empty, empty, empty</Row1>"
      "<Row2>" +
      empty + "</Row2><Row3>" + empty + "</Row3><Row4>" + empty + "</Row4></GameField></S>"));
  puzzle->SetGameState(*stuck);
  // Keeps the fixture's state the same object that the screen now plays.
  state = stuck;
  ASSERT_FALSE(puzzle->GetCollapseEngine().HasMoreMoves());
  puzzle->Help();
  EXPECT_FALSE(puzzle->IsPlayingHint());
  // Counted in the log, so the message must have been shown exactly once.
  EXPECT_EQ(1, minitest::CountLogged(m_temp, "Message box \"No more moves\": No blocks can be removed"));
  // The stuck player is offered the restart in the message itself ("Yes").
  RefCounterPtr<tsr::TMessage> message;
  ASSERT_TRUE(puzzle->GetObjects().GetObject(L"NoMoreMoves", message));
  EXPECT_EQ((std::vector<tsr::e_MessageButton>{tsr::e_MessageButton_Yes, tsr::e_MessageButton_No}),
            message->GetMessageDefinition().buttons);
  EXPECT_NE(std::wstring::npos, message->GetMessageDefinition().text.find(L"Start the puzzle again?"));
}

// With the demo's effect, each removed block sparks; the puzzle reports
// solved only once the sparks are gone. Touches play.
TEST_F(CollapseScreenTest, RemovedBlocksSparkAndTouchesPlay) {
  Show(new DelveCore::CollapsePuzzleScreen(*manager, L"project/Screens/MiniGames/CollapsePuzzle",
                                           tsr::ProgressInfo::NoProgress()),
       new DelveCore::CollapseState);
  DelveCore::CollapsePuzzleEngine::Points path;
  ASSERT_TRUE(puzzle->GetCollapseEngine().GetHelp(path));
  Point at;
  ASSERT_TRUE(puzzle->GetCellWindowPoint(path[0], at));
  // Checked without a frame in between: the beginning of the touch alone must play, without
  // waiting for its end.
  window->GetTouchInput().FireTouchesBegan(tsr::TouchInfoList{tsr::TouchInfo(at, tsr::e_TouchPhase_Began)});
  EXPECT_TRUE(puzzle->IsAnimating()) << "the touch did not play";
  // One effect for each removed block, and a click removes at least two.
  EXPECT_GE(puzzle->GetEffectCount(), 2u);
  Settle();
  for (size_t i = 1; i < path.size(); ++i) {
    ClickCell(path[i]);
    Settle();
  }
  ASSERT_TRUE(state->IsSolved());
  int frames = 0;
  for (; frames < 600 && !puzzle->IsSolved(); ++frames)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  // Checked in the frame of the report, so no effect may outlast it.
  EXPECT_EQ(0u, puzzle->GetEffectCount());
}

// Every demo level can be cleared.
TEST_F(CollapseScreenTest, EveryDemoLevelHasASolution) {
  DelveCore::CollapsePuzzleEngine& engine = puzzle->GetCollapseEngine();
  // The count is fixed on purpose: without it, a level lost from the data would go unnoticed in
  // the loop.
  ASSERT_EQ(2, engine.GetConfigurationCount());
  for (int level = 0; level < engine.GetConfigurationCount(); ++level) {
    engine.SelectConfiguration(level);
    DelveCore::CollapsePuzzleEngine::Points path;
    EXPECT_TRUE(engine.GetHelp(path)) << level;
  }
}

} // namespace
