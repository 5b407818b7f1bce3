// The Way screen over the demo data on the fake renderer with the recording
// sound library and the fixed-step clock: solved by mouse clicks, skipped,
// tilted, and run through the waited operation over the host stand-in.
#include "DelveCore/MiniGames/MinigameHostStandIn.h"
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"
#include "Tessera/Game/Objects/RecordingSoundSupport.h"

#include <DelveCore/MiniGames/MinigameLoaders.h>
#include <DelveCore/MiniGames/MinigameWaitedOp.h>
#include <DelveCore/MiniGames/Way/WayPuzzleScreen.h>

#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Particles/ParticleEmitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;
using PointF = tsr::PointT<float>;
using DelveCore::WayPuzzleScreen;

// Counts exact matches; the cast gives an int that compares with the literals in the tests without
// a sign warning.
int Count(const std::vector<std::string>& heard, const std::string& name) {
  return static_cast<int>(std::count(heard.begin(), heard.end(), name));
}

// Runs the screen in two ways. Open() shows it directly, while MakeHost() followed by StartOp()
// runs it inside the waited operation, in which case puzzle and state are pointed at the
// operation's own objects. The helpers for clicking, solving and drawing work on those two members
// and so serve both ways.
class WayScreenTest : public minitest::PuzzleScreenFixture<WayPuzzleScreen, DelveCore::WayState,
                                                           objtest::RecordingSoundFixture> {
protected:
  void SetUp() override {
    PuzzleScreenFixture::SetUp();
    // The effect file is written before the cache is cleared and before a screen is built, so the
    // screen loads this one.
    Put("GameData/particles/way.kiln", minitest::DotEffect("way"));
    tsr::ResourceLoader::Instance().ClearCache();
    // A fixed seed deals the same turns on each run, which the tests on fades and sounds depend
    // on.
    tsr::GameRandom::Seed(4);
  }
  void TearDown() override {
    // The operation was built on a reference to the host, so it has to go first.
    op = nullptr;
    host.reset();
    // Null when the last StartOp found a game that was already solved.
    if (puzzle)
      puzzle->SetActive(false);
    PuzzleScreenFixture::TearDown();
  }
  std::vector<std::string> DemoFiles() const override { return minitest::PuzzleDataWithControls(); }
  // The demo's top-right corner moved, which tilts the field.
  void TiltField(const std::string& topRight) {
    // Has to run before Open(), since a screen that is already built would not notice the edited
    // file.
    std::string xml = mwtest::ReadFile(m_temp.Path() + "/data/GameData/xml/project.xml");
    const std::string from = "<Position>center+192,center-160</Position>";
    // If the demo data no longer has this corner, the failure appears here and not as an
    // unexplained wrong angle later.
    ASSERT_NE(std::string::npos, xml.find(from));
    xml.replace(xml.find(from), from.size(), "<Position>" + topRight + "</Position>");
    Put("GameData/xml/project.xml", xml);
    tsr::ResourceLoader::Instance().ClearCache();
  }
  void Open() {
    Show(new WayPuzzleScreen(*manager, L"project/Screens/MiniGames/WayPuzzle",
                             tsr::ProgressInfo::NoProgress()),
         new DelveCore::WayState);
  }
  void Frame() override {
    // Under the operation the wrapper screen is run, not the puzzle inside it. The operation must
    // still have a running puzzle, otherwise this dereferences null.
    minitest::RunFrame(*renderer, op ? static_cast<tsr::Screen&>(*op->GetRunningPuzzle()) : *puzzle);
  }
  // fx and fy are fractions of the cell, with 0.5, 0.5 its centre. Values below 0 or above 1 are
  // allowed and give points outside the cell, which the tilt test uses.
  Point WindowPoint(const Point& cell, float fx = 0.5f, float fy = 0.5f) const {
    const PointF p = puzzle->GetCoordConv().WorldToWindowFloat(puzzle->GetCellWorldPoint(cell, fx, fy));
    // Rounds to the nearest pixel; a plain cast would pull each point towards zero.
    return Point(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }
  void Click(const Point& cell) { minitest::LeftClick(*window, WindowPoint(cell)); }
  DelveCore::WayPuzzleEngine& Engine() { return puzzle->GetWayEngine(); }
  size_t Watered() {
    std::vector<Point> watered, wet;
    Engine().GetStatus(watered, wet);
    return watered.size();
  }
  // Clicks every pipe back to its designed turn, one click a frame; checks
  // the sounds of each click.
  void SolveByClicks() {
    for (const DelveCore::WayTile& pipe : Engine().GetPipes()) {
      // The check of the state is needed to end the loop: once the game is solved, clicks turn
      // nothing, and a pipe that is not at its designed turn would keep it running forever.
      while (Engine().GetRotationSteps(pipe.position) != 0 && !state->IsSolved()) {
        // Throws away what was heard so far, so that the list read after the click holds that
        // click's sounds alone.
        Heard();
        const size_t before = Watered();
        Click(pipe.position);
        const std::vector<std::string> heard = Heard();
        EXPECT_EQ(1, Count(heard, "Way Turn"));
        // One sound is expected however many plants gain water, and none when the number stays the
        // same.
        EXPECT_EQ(Watered() > before ? 1 : 0, Count(heard, "Plant On"));
        EXPECT_EQ(Watered() < before ? 1 : 0, Count(heard, "Plant Off"));
        Frame();
      }
    }
  }
  void StartOp() {
    RefCounterPtr<DelveCore::MinigameLoader> loader;
    ASSERT_TRUE(DelveCore::ScriptFunctionMinigame::CreateLoader(L"Way", loader));
    op = new DelveCore::MinigameWaitedOp(*host, L"Way", *loader);
    // Cleared first because a game stored as solved starts no puzzle; callers test puzzle for null
    // to tell the two apart.
    puzzle = nullptr;
    state = nullptr;
    if (DelveCore::MinigameEffectsScreen* wrapper = op->GetRunningPuzzle()) {
      puzzle = &dynamic_cast<WayPuzzleScreen&>(wrapper->GetGameScreen());
      state = &static_cast<DelveCore::WayState&>(loader->GetMinigameState());
      // The tests have no running game loop, so the wrapper is activated and started by hand
      // before the mouse enters.
      wrapper->SetActive(true);
      wrapper->InitScreenLoop(false);
      minitest::EnterMouse(*window);
    }
  }
  void MakeHost() {
    // The host calls this whenever it needs a puzzle screen, so its count of screens made tells
    // whether one was started.
    host = std::make_unique<minitest::StandInHost>(*manager, [](tsr::ScreenManager& m) {
      return new WayPuzzleScreen(m, L"project/Screens/MiniGames/WayPuzzle", tsr::ProgressInfo::NoProgress());
    });
  }

  // Declared before op, so that even without TearDown the operation would be destroyed ahead of
  // the host it refers to.
  std::unique_ptr<minitest::StandInHost> host;
  RefCounterPtr<DelveCore::MinigameWaitedOp> op;
};

TEST_F(WayScreenTest, SolvedByClicksOnlyOnceTheLastFadeEnds) {
  Open();
  EXPECT_EQ(0.0f, puzzle->GetFieldAngle());
  // On the flat field a column step goes 64 to the right and a row step 64 down, with no slant in
  // either.
  EXPECT_EQ(PointF(64, 0), puzzle->GetColumnStep());
  EXPECT_EQ(PointF(0, 64), puzzle->GetRowStep());
  ASSERT_FALSE(puzzle->IsSolved());
  ASSERT_FALSE(state->IsSolved());
  // Plants, the spring and empty cells turn nothing and sound nothing.
  Heard();
  const auto before = state->gameField;
  for (const Point& cell : {Point(4, 3), Point(3, 4), Point(0, 0), Point(3, 0)})
    Click(cell);
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(before, state->gameField);
  // A touch list turns the pipe of its first touch in the began phase.
  const Point moved = Engine().GetPipes()[0].position;
  const Point began = Engine().GetPipes()[1].position;
  const int movedSteps = Engine().GetRotationSteps(moved);
  const int beganSteps = Engine().GetRotationSteps(began);
  // The touch that moved comes first in the list, so an engine turning simply the first touch
  // would turn the wrong pipe.
  window->GetTouchInput().FireTouchesBegan(
      tsr::TouchInfoList{tsr::TouchInfo(WindowPoint(moved), tsr::e_TouchPhase_Moved),
                         tsr::TouchInfo(WindowPoint(began), tsr::e_TouchPhase_Began)});
  EXPECT_EQ(movedSteps, Engine().GetRotationSteps(moved));
  // The steps wrap around, so a pipe at 3 goes to 0.
  EXPECT_EQ((beganSteps + 1) % 4, Engine().GetRotationSteps(began));
  EXPECT_EQ(1, Count(Heard(), "Way Turn"));
  Frame();

  SolveByClicks();
  // The last click solves the state at once, while the screen holds back until the water has
  // finished fading in.
  ASSERT_TRUE(state->IsSolved());
  EXPECT_TRUE(puzzle->IsFading());
  EXPECT_FALSE(puzzle->IsSolved());
  // The limit makes a fade that never ends fail the test instead of hanging it.
  for (int i = 0; i < 120 && !puzzle->IsSolved(); ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  std::vector<Point> watered, wet;
  Engine().GetStatus(watered, wet);
  for (const auto* images : {&puzzle->GetPipeImages(), &puzzle->GetPlantImages()}) {
    for (const WayPuzzleScreen::GameImage& image : *images) {
      if (std::find(wet.begin(), wet.end(), image.cell) != wet.end()) {
        // Just the cells the water reaches are checked here; the skip test also looks at the dry
        // ones.
        EXPECT_GE(image.wet->GetSprite()->GetAlpha(), 1.0f) << image.cell.x << "," << image.cell.y;
      }
    }
  }
  for (const WayPuzzleScreen::GameImage& plant : puzzle->GetPlantImages()) {
    ASSERT_TRUE(plant.plantGrow);
    EXPECT_TRUE(plant.plantGrow->GetEmitter().IsEmitting());
  }
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
  // Solved: clicks turn nothing.
  const auto solved = state->gameField;
  Click(Point(1, 0));
  EXPECT_EQ(solved, state->gameField);
  EXPECT_TRUE(Heard().empty());
}

// A fill time of zero or less means at once: the screen is built and every
// wet image a click starts fading is done in the next frame.
TEST_F(WayScreenTest, AZeroFillTimeWetsAtOnce) {
  for (const std::string seconds : {"0", "-1"}) {
    minitest::SetInProject(m_temp.Path(), "WaterFillTime", seconds);
    // In the second round the screen of the first is still active and has to be switched off
    // before another is opened.
    if (puzzle)
      puzzle->SetActive(false);
    ASSERT_NO_THROW(Open()) << seconds;
    // Without this count the test could pass with no fade ever started, and the check after each
    // frame would prove nothing.
    int fades = 0;
    for (const DelveCore::WayTile& pipe : Engine().GetPipes()) {
      while (Engine().GetRotationSteps(pipe.position) != 0 && !state->IsSolved()) {
        Click(pipe.position);
        fades += puzzle->IsFading() ? 1 : 0;
        // Exactly one frame per click, which is all the time an immediate fill may take.
        Frame();
        EXPECT_FALSE(puzzle->IsFading()) << seconds;
      }
    }
    EXPECT_GT(fades, 0) << seconds;
    ASSERT_TRUE(state->IsSolved()) << seconds;
    EXPECT_TRUE(puzzle->IsSolved()) << seconds;
  }
}

TEST_F(WayScreenTest, ASkipShowsTheDesignFullyWetWithThePlantEmittersOff) {
  Open();
  // A click starts a fade that the skip's rebuild leaves running.
  Click(Engine().GetPipes()[0].position);
  Frame();
  // Called while the fade of the click above is under way, so the skip has to cope with a half-wet
  // image.
  puzzle->SetSolved();
  EXPECT_TRUE(state->IsSolved());
  std::vector<Point> watered, wet;
  Engine().GetStatus(watered, wet);
  EXPECT_EQ(2u, watered.size());
  for (const auto* images : {&puzzle->GetPipeImages(), &puzzle->GetPlantImages()}) {
    for (const WayPuzzleScreen::GameImage& image : *images) {
      const bool isWet = std::find(wet.begin(), wet.end(), image.cell) != wet.end();
      ASSERT_TRUE(image.wet);
      // No frame has run since the skip, so the exact values show that the images were set
      // directly and not faded.
      EXPECT_EQ(isWet ? 1.0f : 0.0f, image.wet->GetSprite()->GetAlpha());
      // No turn is left over: the sprite stands at its base angle, as in the design.
      EXPECT_EQ(0, image.baseAngle - image.wet->GetSprite()->GetRotationAngle());
      for (const auto* emitter :
           {&image.plantGrow, &image.leavesGrow, &image.plantWither, &image.leavesWither}) {
        // An image need not have all four emitters, so missing ones are passed over.
        if (*emitter) {
          EXPECT_FALSE((*emitter)->GetEmitter().IsEmitting());
        }
      }
    }
  }
  EXPECT_EQ(2u, puzzle->GetPlantImages().size());
  for (int i = 0; i < 120 && !puzzle->IsSolved(); ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_FALSE(puzzle->IsFading());
}

TEST_F(WayScreenTest, ATiltedFieldHitTestsEachTileToItsCell) {
  // 30 degrees up to the right.
  TiltField("center-26,center-256");
  Open();
  // A range is enough, as the moved corner lies on whole coordinates and gives an angle that is
  // merely close to 30.
  EXPECT_GT(puzzle->GetFieldAngle(), 29.0f);
  EXPECT_LT(puzzle->GetFieldAngle(), 31.0f);
  const Point size = Engine().GetGameFieldSize();
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      // The centre and three points near the corners. The margin of 0.15 keeps the rounding to
      // whole pixels from pushing a point into the next tile.
      for (const PointF& f :
           {PointF(0.5f, 0.5f), PointF(0.15f, 0.15f), PointF(0.85f, 0.2f), PointF(0.2f, 0.85f)})
        EXPECT_EQ(Point(x, y), puzzle->HitTest(WindowPoint(Point(x, y), f.x, f.y))) << x << "," << y;
    }
  }
  // Measured from cell 0, 0 in cell sizes: a little left of and above the field, and beyond its
  // sixth column and fifth row.
  for (const PointF& f : {PointF(-0.3f, 0.5f), PointF(0.5f, -0.3f), PointF(6.3f, 0.5f), PointF(0.5f, 5.3f)})
    EXPECT_EQ(Point(-1, -1), puzzle->HitTest(WindowPoint(Point(0, 0), f.x, f.y)));
  // A tile turns about its cell's centre.
  for (const WayPuzzleScreen::GameImage& image : puzzle->GetPipeImages()) {
    // The middle of the placement rectangle stays put only if the sprite turns about the cell's
    // centre; the tolerance covers float rounding.
    const tsr::RectT<float> r = image.dry->GetSprite()->GetPlacementRect(true);
    const PointF centre = puzzle->GetCellWorldPoint(image.cell);
    EXPECT_NEAR(centre.x, (r.left + r.right) / 2, 0.01f);
    EXPECT_NEAR(centre.y, (r.top + r.bottom) / 2, 0.01f);
  }
}

TEST_F(WayScreenTest, StartedByKeywordSolvedStoredResumedAndReplacedWhenTampered) {
  MakeHost();
  StartOp();
  ASSERT_TRUE(puzzle);
  EXPECT_EQ(L"minigame", host->extraName);
  // Two clicks, a leave and a return: the same turns.
  for (int i = 0; i < 2; ++i) {
    Click(Engine().GetPipes()[static_cast<size_t>(i)].position);
    Frame();
  }
  // Copied, because the state belongs to the operation that is dropped next.
  const auto before = state->gameField;
  // Dropping the operation is how the player leaves; the unfinished game must then be in the
  // host's store.
  op = nullptr;
  ASSERT_TRUE(host->stored.count(L"Way"));
  EXPECT_EQ(L"false", host->stored[L"Way"]->GetString(L"Solved", L""));
  // With another seed a new game would be dealt differently, so equal turns mean that the stored
  // game was resumed.
  tsr::GameRandom::Seed(77);
  StartOp();
  ASSERT_TRUE(puzzle);
  EXPECT_EQ(before, state->gameField);
  op = nullptr;

  // A turn written by hand on a plant's cell: a fresh game and a warning.
  host->stored[L"Way"]->SetString(L"GameField/Row4", L"0,0,0,0,2,0", false);
  StartOp();
  ASSERT_TRUE(puzzle);
  // Row4 counts from 1 and is y 3, and its fifth value is x 4, so the turn of 2 written by hand
  // lay on this cell. A reading of 0 shows that it was not taken over.
  EXPECT_EQ(0, Engine().GetRotationSteps(Point(4, 3)));
  EXPECT_FALSE(state->IsSolved());
  const std::string log = minitest::LogText(m_temp);
  EXPECT_NE(std::string::npos,
            log.find("Saved Way puzzle state discarded (a turn on a cell without a pipe)"));

  // Solved by clicks, over once the effects end, and over at once next time.
  SolveByClicks();
  int frames = 0;
  // Frames go on after the solving click because the operation waits for the effects; the limit
  // turns an endless wait into a failure.
  for (; frames < 2000 && !op->IsWaitedOpOver(); ++frames)
    Frame();
  EXPECT_TRUE(op->IsWaitedOpOver());
  op = nullptr;
  EXPECT_EQ(L"true", host->stored[L"Way"]->GetString(L"Solved", L""));
  // The skip flag must be absent, as this game was won by clicks.
  EXPECT_FALSE(host->flags.count(L"Way_WasSkipped"));
  // Remembered so that the final check can show that starting a solved game makes no further
  // screen.
  const int made = host->screensMade;
  StartOp();
  EXPECT_FALSE(op->GetRunningPuzzle());
  EXPECT_TRUE(op->IsWaitedOpOver());
  EXPECT_EQ(made, host->screensMade);
}

} // namespace
