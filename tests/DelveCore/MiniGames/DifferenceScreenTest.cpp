// The Difference screen over the demo level (seven pieces), on the fake
// renderer with the fixed-step clock: clicks and touches in window
// coordinates, alone and inside the mini-game's waited operation.
#include "DelveCore/MiniGames/DifferenceTestSupport.h"
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"

#include <DelveCore/MiniGames/Difference/DifferencePuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;
using EventList = std::vector<std::string>;
using DelveCore::DifferencePuzzleScreen;

// Drives a puzzle of two panes through mouse and touch input, and checks the score, the sounds,
// the marker fades, the draw order and the saved state. Show() builds a bare screen on a new
// state, while MakeHost() followed by Start() runs the same kind of screen through a waited
// operation whose host stores states by name. Puzzle() and Shown() choose the right object for
// either route, so the frame, click and lookup helpers serve both. A click reaches the engine at
// once but fades advance by frames, so tests step Frame() before they look at a fade's result.
const wchar_t* const c_Path = L"project/Screens/MiniGames/DifferencePuzzle";

class DifferenceScreenTest : public difftest::DifferenceFixture {
protected:
  void SetUp() override {
    DifferenceFixture::SetUp();
    // A fixed seed makes the random choice of pane for each piece the same in every run.
    tsr::GameRandom::Seed(3);
    minitest::EnterMouse(*window);
  }
  // The operation goes first because it stores its state in the host when released. The screen
  // goes before the base fixture gives up the screen manager it was built on.
  void TearDown() override {
    op = nullptr;
    host.reset();
    puzzle = nullptr;
    DifferenceFixture::TearDown();
  }
  // The state is set before the screen becomes active. The last call throws away the sounds heard
  // so far, so a test's first Heard() reports what its own clicks caused. Calling Show() again
  // replaces both the screen and the state.
  void Show() {
    puzzle = new DifferencePuzzleScreen(*manager, c_Path, tsr::ProgressInfo::NoProgress());
    state = new DelveCore::DifferenceState;
    puzzle->SetGameState(*state);
    puzzle->SetActive(true);
    Frame();
    Heard();
  }
  DifferencePuzzleScreen& Puzzle() {
    // With an operation the puzzle sits inside an effects screen and has to be fetched from it.
    // The operation must have a running puzzle here, which is why tests assert that after Start().
    return op ? dynamic_cast<DifferencePuzzleScreen&>(op->GetRunningPuzzle()->GetGameScreen()) : *puzzle;
  }
  // Gives the outer screen, so that Frame() draws and calculates the effects wrapper too and not
  // just the puzzle within it.
  tsr::Screen& Shown() { return op ? static_cast<tsr::Screen&>(*op->GetRunningPuzzle()) : *puzzle; }
  // Calculation comes after drawing: a test sees its changes right after Frame(), but they are
  // first drawn in the next one.
  void Frame() {
    renderer->NextScreenZPosition();
    Shown().RenderScene();
    renderer->Display();
    Shown().CalcScene();
  }
  Point ToWindow(const PointF& world) {
    const PointF w = Puzzle().GetCoordConv().WorldToWindowFloat(world);
    // Rounding to whole pixels can move the point slightly, so tests that need the exact world
    // point of a click convert this result back with WindowToWorld.
    return Point(static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y)));
  }
  // The world point at the middle of the piece's hit area over a pane.
  PointF PieceCentre(size_t piece, bool leftPane) {
    const auto& level = Puzzle().GetDifferenceEngine().SelectedConfiguration();
    const auto& sample = level.pieces[piece];
    const tsr::PointT<int> size = sample.mask->GetMaskSize();
    const tsr::RectT<float>& pane = leftPane ? level.leftPaneRect : level.rightPaneRect;
    // A piece's position counts from its pane's top-left corner and is the same for both panes.
    // With a pane at 100, a position of 30 and a mask 20 wide, x is 100 + 30 + 10 = 140.
    return PointF(pane.left + sample.position.x + static_cast<float>(size.x) / 2,
                  pane.top + sample.position.y + static_cast<float>(size.y) / 2);
  }
  void Click(const PointF& world) { minitest::LeftClick(*window, ToWindow(world)); }
  // False when still busy after the limit.
  bool FramesWhile(const std::function<bool()>& busy, int limit = 240) {
    // The condition is asked before each frame, so nothing runs if it is already false. The limit
    // makes a fade that never ends fail the test instead of hanging it.
    for (int i = 0; i < limit && busy(); ++i)
      Frame();
    return !busy();
  }
  // A higher index means drawn later, and so on top. An object that is not in the list gives the
  // list's size, which a test below uses to show that an image was removed.
  size_t IndexOf(const tsr::TObject* object) {
    const auto& all = Puzzle().GetObjects().GetObjectVector();
    return static_cast<size_t>(
        std::find(all.begin(), all.end(), RefCounterPtr<tsr::TObject>(const_cast<tsr::TObject*>(object))) -
        all.begin());
  }
  size_t IndexOf(const std::wstring& name) {
    RefCounterPtr<tsr::TObject> object;
    Puzzle().GetObjects().GetObject<tsr::TObject>(name, object);
    return IndexOf(object.Get());
  }
  void Start() {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Difference", loader));
    op = new DelveCore::MinigameWaitedOp(*host, L"Difference", *loader);
    // An operation whose stored puzzle is already solved makes no screen, so there may be no
    // wrapper to start.
    if (DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle()) {
      wrapper->SetActive(true);
      wrapper->InitScreenLoop(false);
      Frame();
    }
  }
  void MakeHost() {
    host = std::make_unique<minitest::StandInHost>(*manager, [](tsr::ScreenManager& m) {
      return new DifferencePuzzleScreen(m, c_Path, tsr::ProgressInfo::NoProgress());
    });
  }

  RefCounterPtr<DifferencePuzzleScreen> puzzle;
  RefCounterPtr<DelveCore::DifferenceState> state;
  std::unique_ptr<minitest::StandInHost> host;
  // Declared after the host, so that it is also destroyed before the host it refers to.
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(DifferenceScreenTest, SolvedByClicksWithMarkersFadingInOverBothPanes) {
  Show();
  DelveCore::DifferencePuzzleEngine& engine = Puzzle().GetDifferenceEngine();
  ASSERT_EQ(7, engine.GetPieceCount());
  // The demo's preferences: piece 2 on the left, piece 7 ("RIGHT") on the right.
  EXPECT_TRUE(state->leftPaneStatus.count(1));
  // Indexes count from 0, so piece 2 is index 1 and piece 7 is index 6.
  EXPECT_TRUE(state->rightPaneStatus.count(6));
  // Every piece picture lies over the pictures and under the frame.
  ASSERT_EQ(7u, Puzzle().GetFieldObjects().size());
  const size_t background = IndexOf(L"Background");
  for (const auto& image : Puzzle().GetFieldObjects()) {
    EXPECT_LT(IndexOf(image.Get()), background);
    EXPECT_GT(IndexOf(image.Get()), IndexOf(L"RightPicture"));
  }

  Click(PieceCentre(0, true));
  EXPECT_EQ(EventList{"Difference Found"}, Heard());
  // One found piece adds two markers, the left pane's first; the loop relies on that order.
  ASSERT_EQ(2u, Puzzle().GetFadingIn().size());
  for (size_t i = 0; i < 2; ++i) {
    const auto& marker = Puzzle().GetFadingIn()[i];
    // No frame has run since the click, so the fade has not begun to show.
    EXPECT_EQ(0.0f, marker->GetSprite()->GetAlpha());
    EXPECT_EQ(PieceCentre(0, i == 0), marker->GetSprite()->Placement().GetTranslation()) << i;
    EXPECT_LT(IndexOf(marker.Get()), IndexOf(L"Background"));
  }
  EXPECT_EQ(2u, Puzzle().GetRunningEffectCount());
  // A counted copy, because the marker leaves the fading list when it is done and its alpha is
  // read after that.
  const auto firstMarker = Puzzle().GetFadingIn()[0];
  // Half a second to fade in.
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_GT(firstMarker->GetSprite()->GetAlpha(), 0.2f);
  EXPECT_LT(firstMarker->GetSprite()->GetAlpha(), 0.5f);
  EXPECT_TRUE(FramesWhile([&] { return !Puzzle().GetFadingIn().empty(); }, 40));
  EXPECT_EQ(1.0f, firstMarker->GetSprite()->GetAlpha());
  EXPECT_TRUE(FramesWhile([&] { return Puzzle().GetRunningEffectCount() > 0; }, 60));

  // Either pane finds a piece, whichever it is drawn over.
  Click(PieceCentre(1, false));
  Click(PieceCentre(6, true));
  EXPECT_EQ(L"3 / 7", engine.GetScore());
  // Pieces 2 and 4 are clicked on the left pane, 3 and 5 on the right.
  for (size_t piece : {2, 3, 4, 5})
    Click(PieceCentre(piece, piece % 2 == 0));
  EXPECT_EQ(L"7 / 7", engine.GetScore());
  EXPECT_TRUE(engine.IsSolved());
  EXPECT_FALSE(Puzzle().IsSolved()) << "the last markers are still fading in";
  EXPECT_TRUE(FramesWhile([&] { return !Puzzle().IsSolved(); }, 40));
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Seven piece pictures and two markers for each of the seven pieces make 21.
  EXPECT_EQ(7u + 14u, Puzzle().GetFieldObjects().size());
  // A solved puzzle ignores clicks.
  Heard();
  Click(PointF(5, 5));
  EXPECT_EQ(EventList{}, Heard());
  EXPECT_TRUE(Puzzle().GetFadingOut().empty());
}

// A fade time of zero means at once: the screen is built, and what fades
// is done in the next frame.
TEST_F(DifferenceScreenTest, AZeroFadeTimeFadesAtOnce) {
  const std::string file = m_temp.Path() + "/data/GameData/xml/project.xml";
  const std::string demo = mwtest::ReadFile(file);
  for (const std::string key : {"FadeInTime", "FadeOutTime"}) {
    for (const std::string seconds : {"0", "-1"}) {
      // Each pass starts from the untouched demo text, so just one setting differs from it.
      std::string xml = demo;
      const std::string setting = "<" + key + ">0.5</" + key + ">";
      // The search starts at the puzzle's own section, so the same setting earlier in the file is
      // not changed by mistake.
      const std::size_t at = xml.find(setting, xml.find("<DifferencePuzzle>"));
      ASSERT_NE(std::string::npos, at);
      xml.replace(at, setting.size(), "<" + key + ">" + seconds + "</" + key + ">");
      mwtest::WriteFile(file, xml);
      // Without this the screen could be built from the settings cached in an earlier pass.
      tsr::ResourceLoader::Instance().ClearCache();
      ASSERT_NO_THROW(Show()) << key << " " << seconds;
      Click(PieceCentre(0, true));
      Click(PointF(20, 20));
      ASSERT_EQ(2u, Puzzle().GetFadingIn().size());
      ASSERT_EQ(1u, Puzzle().GetFadingOut().size());
      // Both images are held before the frame, since a finished fade drops its image from the
      // list.
      const auto marker = Puzzle().GetFadingIn()[0];
      const auto wrong = Puzzle().GetFadingOut()[0];
      Frame();
      if (key == "FadeInTime") {
        EXPECT_TRUE(Puzzle().GetFadingIn().empty()) << seconds;
        EXPECT_EQ(1.0f, marker->GetSprite()->GetAlpha()) << seconds;
        EXPECT_EQ(1u, Puzzle().GetFadingOut().size()) << "the other fade keeps its time";
      } else {
        EXPECT_TRUE(Puzzle().GetFadingOut().empty()) << seconds;
        EXPECT_EQ(0.0f, wrong->GetSprite()->GetAlpha()) << seconds;
        EXPECT_EQ(2u, Puzzle().GetFadingIn().size()) << "the other fade keeps its time";
      }
    }
  }
}

TEST_F(DifferenceScreenTest, ClicksThatFindNothingLeaveAFadingImage) {
  Show();
  DelveCore::DifferencePuzzleEngine& engine = Puzzle().GetDifferenceEngine();
  const tsr::RectT<float> left = engine.SelectedConfiguration().leftPaneRect;
  // Piece 3 is found here so that the first case can click it again on the other pane.
  Click(PieceCentre(3, true));
  Heard();
  struct Case {
    PointF world;
    const char* sound;
  } cases[] = {
      {PieceCentre(3, false), "Picture Click"},                  // already found
      {PointF(left.left + 5, left.bottom - 5), "Picture Click"}, // no piece there
      {PointF(20, 20), "Wrong Click"},                           // outside both panes
  };
  tsr::RectT<float> screenRect;
  Puzzle().GetScreenRect(screenRect);
  for (const Case& c : cases) {
    // No frame runs between the cases, so the earlier images are still in the list and each miss
    // adds one more.
    const size_t before = Puzzle().GetFadingOut().size();
    Click(c.world);
    EXPECT_EQ(EventList{c.sound}, Heard());
    ASSERT_EQ(before + 1, Puzzle().GetFadingOut().size());
    const auto& wrong = Puzzle().GetFadingOut().back();
    EXPECT_EQ(Puzzle().GetObjects().GetObjectVector().back().Get(), wrong.Get()) << "drawn on top";
    const PointF world = Puzzle().GetCoordConv().WindowToWorld(ToWindow(c.world));
    // A sprite is placed relative to the screen's top-left corner, so that corner is taken off the
    // world point.
    EXPECT_EQ(world - PointF(screenRect.left, screenRect.top),
              wrong->GetSprite()->Placement().GetTranslation());
  }
  EXPECT_EQ(L"1 / 7", engine.GetScore());
  const auto last = Puzzle().GetFadingOut().back();
  EXPECT_TRUE(FramesWhile([&] { return !Puzzle().GetFadingOut().empty(); }, 40));
  EXPECT_EQ(Puzzle().GetObjects().GetObjectVector().size(), IndexOf(last.Get())) << "removed";

  // A pane's right edge is outside it; one unit in is inside.
  const PointF edge = Puzzle().GetCoordConv().WindowToWorld(ToWindow(PointF(left.right, left.top + 10)));
  // The edge check means something only if the rounded pixel maps back to exactly the pane's right
  // side.
  ASSERT_EQ(left.right, edge.x) << "the window grid misses the edge";
  EXPECT_EQ(PointF(-1, -1), Puzzle().HitTest(ToWindow(PointF(left.right, left.top + 10))));
  const PointF inside = Puzzle().HitTest(ToWindow(PointF(left.right - 1, left.top + 10)));
  // A hit is given relative to the pane's left side. In a pane 300 wide, one unit in from the
  // right is 299, between 298 and 300.
  EXPECT_GT(inside.x, left.right - left.left - 2);
  EXPECT_LT(inside.x, left.right - left.left);

  // A touch that begins clicks as the mouse does.
  const tsr::TouchInfoList touches{tsr::TouchInfo(ToWindow(PieceCentre(5, true)), tsr::e_TouchPhase_Moved),
                                   tsr::TouchInfo(ToWindow(PieceCentre(4, true)), tsr::e_TouchPhase_Began)};
  window->GetTouchInput().FireTouchesBegan(touches);
  // The moved touch comes first in the list, so this shows that the phase decides and not the
  // order.
  EXPECT_TRUE(engine.IsPieceFound(4));
  EXPECT_FALSE(engine.IsPieceFound(5));

  // A new video mode rebuilds the screen over the same state.
  {
    tsr::ScreenRefCounterPtr<DifferencePuzzleScreen> held = puzzle.Get();
    held->Recreate(tsr::ProgressInfo::NoProgress());
    // The held pointer now leads to the rebuilt screen, while the fixture's pointer still keeps
    // the first one.
    ASSERT_NE(puzzle.Get(), held.Get());
    EXPECT_EQ(state.Get(), &held->GetGameState());
    EXPECT_EQ(L"2 / 7", held->GetDifferenceEngine().GetScore());
    EXPECT_EQ(7u + 4u, held->GetFieldObjects().size());
  }

  // A skip shows every marker at once and ends the puzzle.
  Click(PointF(20, 20));
  // No frame follows, so the call itself has to clear the fades, including the image left by the
  // click just above.
  Puzzle().SetSolved();
  EXPECT_TRUE(Puzzle().IsSolved());
  EXPECT_TRUE(Puzzle().GetFadingIn().empty());
  EXPECT_TRUE(Puzzle().GetFadingOut().empty());
  EXPECT_EQ(7u + 14u, Puzzle().GetFieldObjects().size());
  EXPECT_EQ(L"7 / 7", engine.GetScore());
}

TEST_F(DifferenceScreenTest, ALeftPuzzleResumesUnchangedAndIsStoredSolved) {
  MakeHost();
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  EXPECT_EQ(&Puzzle().GetEngine(), host->score);
  Click(PieceCentre(2, true));
  Click(PieceCentre(5, false));
  EXPECT_EQ(L"2 / 7", host->score->GetScore());
  // This must be a copy, because the engine and its state go away with the operation in the next
  // step.
  const DelveCore::DifferenceState before = Puzzle().GetDifferenceEngine().GetState();
  // Releasing an unfinished operation is what stores its state in the host.
  op = nullptr;
  ASSERT_TRUE(host->stored.count(L"Difference"));
  EXPECT_EQ(L"false", host->stored[L"Difference"]->GetString(L"Solved", L""));

  // Another seed would draw other panes: the stored ones come back.
  tsr::GameRandom::Seed(77);
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  const DelveCore::DifferenceState& after = Puzzle().GetDifferenceEngine().GetState();
  EXPECT_EQ(before.selectedConfiguration, after.selectedConfiguration);
  EXPECT_EQ(before.leftPaneStatus, after.leftPaneStatus);
  EXPECT_EQ(before.rightPaneStatus, after.rightPaneStatus);
  // Seven pictures and the two found markers over each pane, shown at once.
  EXPECT_EQ(7u + 4u, Puzzle().GetFieldObjects().size());
  EXPECT_TRUE(Puzzle().GetFadingIn().empty());
  EXPECT_EQ(1.0f, Puzzle().GetFieldObjects().back()->GetSprite()->GetAlpha());

  // Pieces 2 and 5 came back as found, so these five complete the seven.
  for (size_t piece : {0, 1, 3, 4, 6})
    Click(PieceCentre(piece, true));
  EXPECT_TRUE(FramesWhile([&] { return !op->IsWaitedOpOver(); }, 600));
  EXPECT_EQ(L"true", host->stored[L"Difference"]->GetString(L"Solved", L""));
  // A solved puzzle is stored with two entries, without the configuration and panes that an
  // unfinished one carries.
  EXPECT_EQ(2u, minitest::ChildNames(*host->stored[L"Difference"]).size());
  op = nullptr;
  Start();
  // The first two starts made one screen each; the third finds the puzzle solved, makes none and
  // is over at once.
  EXPECT_EQ(2, host->screensMade);
  EXPECT_TRUE(op->IsWaitedOpOver());
}

TEST_F(DifferenceScreenTest, ATamperedStoredPuzzleStartsAfreshWithAWarning) {
  MakeHost();
  // The stored panes name just pieces 0 and 1 where the level has seven, so this state cannot be
  // resumed.
  host->stored[L"Difference"] =
      loctest::ParseXml("<Difference><Solved>false</Solved><SelectedConfiguration>4</SelectedConfiguration>"
                        "<LeftPane>0:true</LeftPane><RightPane>1:true</RightPane></Difference>");
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  EXPECT_EQ(1u, Discarded());
  const DelveCore::DifferenceState& state = Puzzle().GetDifferenceEngine().GetState();
  EXPECT_EQ(0, state.selectedConfiguration);
  // Every piece is drawn in one of the panes, so a complete new state has seven entries over both.
  EXPECT_EQ(7u, state.leftPaneStatus.size() + state.rightPaneStatus.size());
  EXPECT_EQ(L"0 / 7", host->score->GetScore());
  EXPECT_EQ(7u, Puzzle().GetFieldObjects().size());
}

} // namespace
