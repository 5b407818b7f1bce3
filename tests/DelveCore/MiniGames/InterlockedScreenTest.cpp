// The Interlocked screen over the demo frame, on the fake renderer with the
// fixed-step clock and the recording audio library: played with the mouse,
// its tutorial shown through a recording remark, and run by the mini-game's
// waited operation over the stand-in host.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/MiniGames/Interlocked/InterlockedPuzzleScreen.h>
#include <DelveCore/MiniGames/MinigameEffectsScreen.h>
#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <typeinfo>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;
using EventList = std::vector<std::string>;
using DelveCore::InterlockedPuzzleEngine;

const wchar_t* const c_Path = L"project/Screens/MiniGames/InterlockedPuzzle";

enum { c_Top, c_Left, c_Right, c_Bottom, c_Bolt, c_Core };
// Each demo piece with the pull that frees it, in an order that solves the frame.
const std::pair<int, PointF> c_Solution[] = {{c_Top, {0, -60}},   {c_Left, {-60, 0}}, {c_Right, {60, 0}},
                                             {c_Bottom, {0, 60}}, {c_Bolt, {60, 0}},  {c_Core, {0, -60}}};

// Records what it is asked to show; the player closes remarks with Close().
class RecordingRemark : public DelveCore::InstructionsShower, public DelveCore::TutorRemark {
public:
  void ShowRemark(const std::wstring& id) override { shown.push_back(L"remark " + id); }
  void CloseRemark() override { shown.push_back(L"close"); }
  void ShowTutorArrow(const std::wstring& objectName, int direction) override {
    shown.push_back(L"arrow " + objectName + L" " + std::to_wstring(direction));
  }
  void AddRemarkSink(DelveCore::TutorRemarkEventSink& sink) override { sinks.push_back(&sink); }
  void RemoveRemarkSink(DelveCore::TutorRemarkEventSink& sink) override {
    sinks.erase(std::remove(sinks.begin(), sinks.end(), &sink), sinks.end());
  }
  void Close() {
    for (DelveCore::TutorRemarkEventSink* sink : std::vector<DelveCore::TutorRemarkEventSink*>(sinks))
      sink->OnRemarkClosed();
  }

  std::vector<std::wstring> shown;
  std::vector<DelveCore::TutorRemarkEventSink*> sinks;
};

class InterlockedScreenTest
    : public minitest::PuzzleScreenFixture<DelveCore::InterlockedPuzzleScreen, DelveCore::InterlockedState,
                                           objtest::RecordingSoundFixture> {
protected:
  void SetUp() override {
    PuzzleScreenFixture::SetUp();
    Put("GameData/particles/interlocked.kiln", minitest::DotEffect("interlocked"));
    tsr::ResourceLoader::Instance().ClearCache();
    tsr::GameRandom::Seed(6);
  }
  void TearDown() override {
    if (puzzle)
      puzzle->SetActive(false);
    PuzzleScreenFixture::TearDown();
  }
  std::vector<std::string> DemoFiles() const override { return minitest::PuzzleDataWithControls(); }
  // Shows a screen over the fixture's state (a fresh one unless kept).
  void Show(bool freshState = true) {
    if (puzzle)
      puzzle->SetActive(false);
    PuzzleScreenFixture::Show(
        new DelveCore::InterlockedPuzzleScreen(*manager, c_Path, tsr::ProgressInfo::NoProgress()),
        freshState || !state ? new DelveCore::InterlockedState : state.Get());
    Heard();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame();
  }
  InterlockedPuzzleEngine& Engine() { return puzzle->GetInterlockedEngine(); }
  Point Window(const PointF& world) const {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(world);
    return Point(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }
  PointF Centre(int piece) {
    const tsr::RectT<float> r = Engine().GetPieceRect(piece);
    return PointF((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Presses the piece's centre and pulls it by the offset in six moves, a
  // frame after each.
  void Press(int piece) {
    window->GetMouseInput().FireMouseMove(Window(Centre(piece)));
    window->GetMouseInput().FireMouseButtonDown(tsr::e_MouseButton_Left);
  }
  void PullBy(const PointF& from, const PointF& by) {
    for (int step = 1; step <= 6; ++step) {
      window->GetMouseInput().FireMouseMove(
          Window(PointF(from.x + by.x * step / 6, from.y + by.y * step / 6)));
      Frame();
    }
  }
  void LetGo() {
    window->GetMouseInput().FireMouseButtonUp(tsr::e_MouseButton_Left);
    Frame();
  }
  // Frames until the piece has gone; bounded.
  bool WaitGone(int piece) {
    for (int i = 0; i < 600; ++i) {
      if (!Engine().GetPieces()[static_cast<size_t>(piece)].image->IsEnabled() && !Engine().IsSliding(piece))
        return true;
      Frame();
    }
    return false;
  }
};

TEST_F(InterlockedScreenTest, SolvedByMouseWithSoundsAndDust) {
  Show();
  ASSERT_EQ(6u, Engine().GetPieces().size());
  EXPECT_FALSE(puzzle->IsSolved());
  // A held piece refuses the pick-up.
  Press(c_Left);
  LetGo();
  EXPECT_EQ((EventList{"Piece Blocked"}), Heard());
  EXPECT_TRUE(puzzle->GetDustEmitters().empty());

  for (const auto& step : c_Solution) {
    const int piece = step.first;
    const PointF from = Centre(piece);
    Press(piece);
    ASSERT_TRUE(Engine().IsDragging()) << piece;
    PullBy(from, step.second);
    EXPECT_TRUE(state->pieceStates[static_cast<size_t>(piece)].released) << piece;
    // One dust emitter for the piece, stopped once the piece has gone.
    ASSERT_EQ(1u, puzzle->GetDustEmitters().count(piece)) << piece;
    const RefCounterPtr<tsr::TParticleEmitter> dust = puzzle->GetDustEmitters().at(piece);
    LetGo();
    ASSERT_TRUE(WaitGone(piece)) << piece;
    Frame();
    EXPECT_FALSE(dust->GetEmitter().IsEmitting()) << piece;
    EXPECT_EQ((EventList{"Piece Select", "Piece Move", "Piece Move Stop", "Piece Free"}), Heard()) << piece;
  }
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // The dust dies away.
  Frames(240);
  EXPECT_TRUE(puzzle->GetDustEmitters().empty());
}

// A fade time of zero means at once: the frame is built, and a freed piece
// vanishes the moment it has slid off the field, never half faded.
TEST_F(InterlockedScreenTest, AZeroFadeTimeVanishesFreedPiecesAtOnce) {
  const std::string file = m_temp.Path() + "/data/GameData/xml/minigames.xml";
  const std::string demo = mwtest::ReadFile(file);
  const std::string setting = "<FadeTime>0.5</FadeTime>";
  ASSERT_NE(std::string::npos, demo.find(setting));
  for (const std::string seconds : {"0", "-1"}) {
    std::string xml = demo;
    xml.replace(xml.find(setting), setting.size(), "<FadeTime>" + seconds + "</FadeTime>");
    mwtest::WriteFile(file, xml);
    tsr::ResourceLoader::Instance().ClearCache();
    ASSERT_NO_THROW(Show()) << seconds;
    const PointF from = Centre(c_Top);
    Press(c_Top);
    PullBy(from, PointF(0, -60));
    LetGo();
    ASSERT_TRUE(state->pieceStates[c_Top].released) << seconds;
    const tsr::TImage& image = *Engine().GetPieces()[c_Top].image;
    int frames = 0;
    for (; frames < 600 && image.IsEnabled(); ++frames) {
      EXPECT_EQ(1.0f, image.GetSprite()->GetAlpha()) << "half faded at frame " << frames;
      Frame();
    }
    EXPECT_FALSE(image.IsEnabled()) << seconds;
  }
}

TEST_F(InterlockedScreenTest, DustFollowsThePieceOnlyWhileItLives) {
  Show();
  const PointF from = Centre(c_Top);
  Press(c_Top);
  PullBy(from, PointF(0, -20));
  ASSERT_EQ(1u, puzzle->GetDustEmitters().size());
  tsr::TParticleEmitter& dust = *puzzle->GetDustEmitters().at(c_Top);
  EXPECT_TRUE(dust.GetEmitter().IsEmitting());
  // Back and forth: still the one emitter, placed at the piece's centre
  // before the last move.
  PullBy(PointF(from.x, from.y - 20), PointF(0, 10));
  PullBy(PointF(from.x, from.y - 10), PointF(0, -15));
  ASSERT_EQ(1u, puzzle->GetDustEmitters().size());
  EXPECT_EQ(&dust, puzzle->GetDustEmitters().at(c_Top).Get());
  const PointF at = dust.GetEmitter().Placement().GetPosition(false);
  EXPECT_NEAR(Centre(c_Top).x, at.x, 0.01);
  EXPECT_NEAR(Centre(c_Top).y, at.y, 3.0);
  LetGo();
  EXPECT_FALSE(dust.GetEmitter().IsEmitting());
  // A new drag while it is alive only moves it.
  Press(c_Top);
  PullBy(Centre(c_Top), PointF(0, 10));
  EXPECT_EQ(&dust, puzzle->GetDustEmitters().at(c_Top).Get());
  EXPECT_FALSE(dust.GetEmitter().IsEmitting());
  LetGo();
  Frames(240);
  EXPECT_TRUE(puzzle->GetDustEmitters().empty());
  // Later moves make a new one.
  Press(c_Top);
  PullBy(Centre(c_Top), PointF(0, 5));
  ASSERT_EQ(1u, puzzle->GetDustEmitters().size());
  EXPECT_TRUE(puzzle->GetDustEmitters().at(c_Top)->GetEmitter().IsEmitting());
}

TEST_F(InterlockedScreenTest, DustLeftBehindByAFarMoveStops) {
  Show();
  const PointF from = Centre(c_Top);
  Press(c_Top);
  // One move of 30 takes the bar's centre line out of its 40 high body.
  window->GetMouseInput().FireMouseMove(Window(PointF(from.x, from.y - 30)));
  Frame();
  ASSERT_TRUE(Engine().IsDragging());
  // Switched off; one that had shown no particle yet has ended already.
  const auto& dust = puzzle->GetDustEmitters();
  ASSERT_LE(dust.size(), 1u);
  EXPECT_TRUE(dust.empty() || !dust.at(c_Top)->GetEmitter().IsEmitting());
}

// The goal comes first, also on a first play; the tutorial with its arrow at
// "Skip" follows once the goal is closed.
TEST_F(InterlockedScreenTest, TheFirstPlayShowsTheInstructionsThenTheTutor) {
  Show();
  RefCounterPtr<RecordingRemark> remark = new RecordingRemark;
  puzzle->SetInstructionsShower(*remark);
  puzzle->ShowInstructions(1.0f);
  Frames(55);
  EXPECT_TRUE(remark->shown.empty());
  Frames(10);
  EXPECT_EQ((std::vector<std::wstring>{L"remark instructions/InterlockedPuzzle/Game"}), remark->shown);
  EXPECT_FALSE(state->WasTutorShown());
  // Closed, the tutorial follows after the same delay.
  remark->shown.clear();
  remark->Close();
  Frames(55);
  EXPECT_TRUE(remark->shown.empty());
  Frames(10);
  EXPECT_EQ(
      (std::vector<std::wstring>{L"remark instructions/InterlockedPuzzle/Tutor", L"arrow minigame_skip 0"}),
      remark->shown);
  EXPECT_TRUE(state->WasTutorShown());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"TutorShown", L""));
  // A further close starts nothing.
  remark->Close();
  Frames(180);
  EXPECT_EQ(2u, remark->shown.size());

  // Later plays show the game instructions only.
  Show(false);
  RefCounterPtr<RecordingRemark> second = new RecordingRemark;
  puzzle->SetInstructionsShower(*second);
  puzzle->ShowInstructions(0.5f);
  Frames(40);
  EXPECT_EQ((std::vector<std::wstring>{L"remark instructions/InterlockedPuzzle/Game"}), second->shown);
  second->Close();
  Frames(120);
  EXPECT_EQ(1u, second->shown.size());
  // A replaced shower no longer reaches the screen; the destroyed screen
  // leaves its shower.
  puzzle->SetInstructionsShower(*remark);
  EXPECT_TRUE(second->sinks.empty());
  puzzle->SetActive(false);
  puzzle = nullptr;
  EXPECT_TRUE(remark->sinks.empty());
}

TEST_F(InterlockedScreenTest, WithoutAShowerTheGoalStillCountsAsShown) {
  Show();
  puzzle->ShowInstructions(0.2f);
  Frames(20);
  EXPECT_TRUE(puzzle->WereGameInstructionsShown());
  EXPECT_FALSE(state->WasTutorShown());
}

class InterlockedWaitedOpTest : public InterlockedScreenTest {
protected:
  void SetUp() override {
    InterlockedScreenTest::SetUp();
    host = std::make_unique<minitest::StandInHost>(*manager, [](tsr::ScreenManager& m) {
      return new DelveCore::InterlockedPuzzleScreen(m, c_Path, tsr::ProgressInfo::NoProgress());
    });
  }
  void TearDown() override {
    op = nullptr;
    host.reset();
    InterlockedScreenTest::TearDown();
  }
  void Start() {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Interlocked", loader));
    const auto& madeLoader = *loader;
    EXPECT_EQ(typeid(DelveCore::InterlockedPuzzleLoader), typeid(madeLoader));
    op = new DelveCore::MinigameWaitedOp(*host, L"Interlocked", *loader);
    if (DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle()) {
      wrapper->SetActive(true);
      wrapper->InitScreenLoop(false);
    }
  }
  void OpFrames(int count) {
    for (int i = 0; i < count && op->GetRunningPuzzle(); ++i) {
      minitest::RunFrame(*renderer, *op->GetRunningPuzzle());
      op->IsWaitedOpOver();
    }
  }
  InterlockedPuzzleEngine& RunningEngine() {
    return dynamic_cast<DelveCore::InterlockedPuzzleScreen&>(op->GetRunningPuzzle()->GetGameScreen())
        .GetInterlockedEngine();
  }
  void Free(int piece, const PointF& by) {
    InterlockedPuzzleEngine& e = RunningEngine();
    const tsr::RectT<float> r = e.GetPieceRect(piece);
    const PointF from((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    e.StartDrag(from, e.HitTest(from));
    for (int step = 1; step <= 6 && e.IsDragging(); ++step)
      e.DragTo(PointF(from.x + by.x * step / 6, from.y + by.y * step / 6));
    if (e.IsDragging())
      e.StopDrag(true);
    OpFrames(120);
  }

  std::unique_ptr<minitest::StandInHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(InterlockedWaitedOpTest, LeftMidwayItResumesUnchangedTamperedItStartsAfreshSolvedItStaysSolved) {
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  Free(c_Top, PointF(0, -60));
  Free(c_Left, PointF(-60, 0));
  // The right bar pulled a little, not freed.
  {
    InterlockedPuzzleEngine& e = RunningEngine();
    const PointF from(e.GetPieceRect(c_Right).left + 20, e.GetPieceRect(c_Right).top + 100);
    e.StartDrag(from, e.HitTest(from));
    e.DragTo(PointF(from.x + 13.25f, from.y));
    e.StopDrag(true);
  }
  const std::vector<DelveCore::InterlockedPieceState> midway = RunningEngine().GetState().pieceStates;
  op = nullptr;
  ASSERT_TRUE(host->stored.count(L"Interlocked"));
  EXPECT_EQ(L"false", host->stored[L"Interlocked"]->GetString(L"Solved", L""));

  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  const std::vector<DelveCore::InterlockedPieceState>& resumed = RunningEngine().GetState().pieceStates;
  ASSERT_EQ(midway.size(), resumed.size());
  for (size_t i = 0; i < midway.size(); ++i) {
    EXPECT_EQ(midway[i].position, resumed[i].position) << i;
    EXPECT_EQ(midway[i].released, resumed[i].released) << i;
    EXPECT_EQ(!midway[i].released, RunningEngine().GetPieces()[i].image->IsEnabled()) << i;
  }
  EXPECT_EQ(PointF(13.25f, 0), resumed[c_Right].position);
  op = nullptr;

  // A stored state of seven pieces does not fit the frame.
  host->stored[L"Interlocked"] = loctest::ParseXml(
      "<Interlocked><Solved>false</Solved><SelectedConfguration>0</SelectedConfguration><PieceStates>"
      "<P/><P/><P/><P/><P/><P/><P><Released>true</Released></P></PieceStates></Interlocked>");
  Start();
  ASSERT_TRUE(op->GetRunningPuzzle());
  for (const DelveCore::InterlockedPieceState& piece : RunningEngine().GetState().pieceStates) {
    EXPECT_FALSE(piece.released);
    EXPECT_EQ(PointF(0, 0), piece.position);
  }
  EXPECT_EQ(1, minitest::CountLogged(m_temp, "puzzle state discarded"));

  // Solved, the puzzle ends and is stored solved; it is not shown again.
  for (const auto& step : c_Solution)
    Free(step.first, step.second);
  OpFrames(600);
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ(L"true", host->stored[L"Interlocked"]->GetString(L"Solved", L""));
  EXPECT_EQ(2u, minitest::ChildNames(*host->stored[L"Interlocked"]).size());
  op = nullptr;
  Start();
  EXPECT_FALSE(op->GetRunningPuzzle());
  EXPECT_TRUE(op->IsWaitedOpOver());
}

// A stored frame whose piece list is damaged is not a freed frame: the
// puzzle is shown afresh, and leaving it stores it unsolved and unskipped.
TEST_F(InterlockedWaitedOpTest, ADamagedPieceListGivesAFreshPuzzle) {
  const std::string head =
      "<Interlocked><Solved>false</Solved><SelectedConfguration>0</SelectedConfguration>";
  const std::string piece = "<P><Position>0, 0</Position></P>";
  std::string freed;
  for (int i = 0; i < 6; ++i)
    freed += "<P><Released>true</Released></P>";
  const std::string forms[] = {
      head + "</Interlocked>",
      head + "<PieceStates>#?</PieceStates></Interlocked>",
      head + "<PieceStates/></Interlocked>",
      head + "<PieceStates>" + piece + piece + "<P><Position>x, 0</Position></P>" + piece + piece + piece +
          "</PieceStates></Interlocked>",
      head + "<PieceStates>" + freed + "</PieceStates></Interlocked>",
  };
  for (const std::string& xml : forms) {
    host->stored[L"Interlocked"] = loctest::ParseXml(xml);
    host->flags.clear();
    Start();
    ASSERT_TRUE(op->GetRunningPuzzle()) << "not shown: " << xml;
    EXPECT_FALSE(op->IsWaitedOpOver()) << xml;
    const std::vector<DelveCore::InterlockedPieceState>& pieces = RunningEngine().GetState().pieceStates;
    EXPECT_EQ(6u, pieces.size()) << xml;
    for (const DelveCore::InterlockedPieceState& p : pieces) {
      EXPECT_FALSE(p.released) << xml;
      EXPECT_EQ(PointF(0, 0), p.position) << xml;
    }
    op = nullptr;
    EXPECT_FALSE(host->flags.count(L"Interlocked_WasSkipped")) << xml;
    EXPECT_EQ(L"false", host->stored[L"Interlocked"]->GetString(L"Solved", L"")) << xml;
  }
}

} // namespace
