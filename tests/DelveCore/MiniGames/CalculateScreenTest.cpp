// The Calculate screen over the demo data, on the fake renderer with the
// fixed-step clock: drums turned by releases of the left button.
#include "DelveCore/MiniGames/PuzzleScreenSupport.h"

#include <DelveCore/MiniGames/Calculate/CalculatePuzzleScreen.h>
#include <DelveCore/MiniGames/PieceMask.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Window/TouchInput.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using tsr::RefCounterPtr;
using Point = tsr::PointT<int>;

// Drives the real screen through window input and checks both sides: the engine, whose position
// changes at the click, and the screen, which then shows the turn over several frames.
// GetRotatingDrum gives the drum in motion, or -1 when none is.
class CalculateScreenTest
    : public minitest::PuzzleScreenFixture<DelveCore::CalculatePuzzleScreen, DelveCore::CalculateState> {
protected:
  void SetUp() override {
    PuzzleScreenFixture::SetUp();
    // Seeded before the screen is shown, so that random choices made while it starts are the same
    // on each run.
    tsr::GameRandom::Seed(5);
    Show(new DelveCore::CalculatePuzzleScreen(*manager, L"project/Screens/MiniGames/CalculatePuzzle",
                                              tsr::ProgressInfo::NoProgress()),
         new DelveCore::CalculateState);
  }
  // The window point on the upper (+1) or lower (-1) half of a drum's hole.
  Point HolePoint(int drum, int direction) const {
    const tsr::RectT<float> hole = puzzle->GetDrumHoles()[static_cast<size_t>(drum)];
    // Five units inside the edge, which keeps the point clearly in its half and within the hole.
    const float y = direction > 0 ? hole.top + 5 : hole.bottom - 5;
    // Holes are in the screen's own coordinates, but clicks arrive in window pixels, so the point
    // is converted before it is cut to whole numbers.
    const tsr::PointT<float> at =
        puzzle->GetCoordConv().WorldToWindowFloat(tsr::PointT<float>((hole.left + hole.right) / 2, y));
    return Point(static_cast<int>(at.x), static_cast<int>(at.y));
  }
  // A release there.
  void Turn(int drum, int direction) { minitest::LeftClick(*window, HolePoint(drum, direction)); }
  // Gives up after 120 frames, so a drum that does not stop fails the check instead of hanging the
  // test. The ASSERT leaves just this helper; the calling test goes on.
  void WaitForTheDrum() {
    for (int i = 0; i < 120 && puzzle->GetRotatingDrum() >= 0; ++i)
      Frame();
    ASSERT_EQ(-1, puzzle->GetRotatingDrum());
  }
};

TEST_F(CalculateScreenTest, HalvesTurnBothWaysAndClicksDuringATurnAreIgnored) {
  DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
  ASSERT_EQ(0, engine.GetDrumPosition(0));
  // One step down from 0 wraps to 5, as this level has six positions. The engine is already there
  // while the screen is still turning the drum.
  Turn(0, -1);
  EXPECT_EQ(0, puzzle->GetRotatingDrum());
  EXPECT_EQ(5, engine.GetDrumPosition(0));
  // Drum 0 is still turning, so this click on drum 1 is dropped and not kept for later: its
  // position stays 0.
  Turn(1, 1);
  EXPECT_EQ(0, engine.GetDrumPosition(1));
  WaitForTheDrum();
  Turn(0, 1);
  WaitForTheDrum();
  EXPECT_EQ(0, engine.GetDrumPosition(0));
  // The disks of drum 1 stand at its position's angle.
  EXPECT_NEAR(0.0f, std::fmod(puzzle->GetDiskAngle(engine.GetDrumConnections(0).front()), 360.0f), 0.01f);
}

// A touch that ends on a hole turns the drum as a release of the button does.
TEST_F(CalculateScreenTest, ATouchEndingOnAHoleTurnsTheDrum) {
  DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
  const int position = engine.GetDrumPosition(1);
  // The touch is handed straight to the window's touch input, without a mouse event. It lies on
  // the upper half, hence one step forward.
  window->GetTouchInput().FireTouchesEnded(
      tsr::TouchInfoList{tsr::TouchInfo(HolePoint(1, 1), tsr::e_TouchPhase_Ended)});
  EXPECT_EQ(1, puzzle->GetRotatingDrum());
  EXPECT_EQ((position + 1) % engine.GetPositionCount(), engine.GetDrumPosition(1));
}

// The disks turn by the step of the level being played, not of the level
// the screen first drew: a saved game of another level keeps its angles.
TEST_F(CalculateScreenTest, ASavedGameOfAnotherLevelTurnsItsDisksByThatLevelsStep) {
  // Both levels of the data start with six positions, which would hide a wrong step. One is cut to
  // four, so the steps differ: 360 / 4 = 90 degrees against 360 / 6 = 60.
  const std::string file = m_temp.Path() + "/data/GameData/xml/minigames.xml";
  std::string xml = mwtest::ReadFile(file);
  xml.replace(xml.find("<DrumPositionsCount>6</DrumPositionsCount>"), 42,
              "<DrumPositionsCount>4</DrumPositionsCount>");
  // With four positions the highest is 3, so the winning position 4 has to be lowered too or the
  // level would not load.
  xml.replace(xml.find("2, 4, 1"), 7, "2, 3, 1");
  mwtest::WriteFile(file, xml);
  // Without this the settings read earlier could be served again in place of the edited file.
  tsr::ResourceLoader::Instance().ClearCache();
  Show(new DelveCore::CalculatePuzzleScreen(*manager, L"project/Screens/MiniGames/CalculatePuzzle",
                                            tsr::ProgressInfo::NoProgress()),
       new DelveCore::CalculateState);
  // With two levels, 1 minus the chosen index is the other one, so the saved game below does not
  // match what the screen first drew.
  const int other = 1 - state->selectedConfiguration;
  RefCounterPtr<DelveCore::CalculateState> saved = new DelveCore::CalculateState;
  saved->Load(*loctest::ParseXml("<S><Solved>false</Solved><SelectedConfiguration>" + std::to_string(other) +
                                 "</SelectedConfiguration><DrumPositions>1,1,1</DrumPositions></S>"));
  puzzle->SetGameState(*saved);
  // The fixture's state has to follow the one the screen now plays.
  state = saved;
  ASSERT_EQ(other, puzzle->GetCalculateEngine().GetState().selectedConfiguration);
  // Index 0 is the level edited to four positions.
  const float step = other == 0 ? 90.0f : 60.0f;
  const int disk = puzzle->GetCalculateEngine().GetDrumConnections(0).front();
  // The saved drums stand at position 1, and a step forward lowers the angle, so the disk is at
  // minus one step.
  EXPECT_NEAR(-step, puzzle->GetDiskAngle(disk), 0.01f);
}

// A rotation time of zero or less means at once: the screen is built and a
// turn ends in the next frame, with the disks at the new position.
TEST_F(CalculateScreenTest, AZeroRotationTimeTurnsAtOnce) {
  for (const std::string seconds : {"0", "-1"}) {
    minitest::SetInProject(m_temp.Path(), "RotationTime", seconds);
    // The screen shown before is switched off before a new one, which reads the changed time,
    // takes its place.
    puzzle->SetActive(false);
    ASSERT_NO_THROW(
        Show(new DelveCore::CalculatePuzzleScreen(*manager, L"project/Screens/MiniGames/CalculatePuzzle",
                                                  tsr::ProgressInfo::NoProgress()),
             new DelveCore::CalculateState))
        << seconds;
    DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
    const int disk = engine.GetDrumConnections(0).front();
    const float before = puzzle->GetDiskAngle(disk);
    Turn(0, 1);
    // Even with no rotation time the turn is open until the next frame closes it.
    ASSERT_EQ(0, puzzle->GetRotatingDrum()) << seconds;
    Frame();
    EXPECT_EQ(-1, puzzle->GetRotatingDrum()) << seconds;
    // The difference is folded into -180 to 180 before its size is taken, so a jump across the
    // full circle counts as one step: 300 degrees becomes -60, and 60 is compared.
    EXPECT_NEAR(360.0f / static_cast<float>(engine.GetPositionCount()),
                std::fabs(std::remainder(puzzle->GetDiskAngle(disk) - before, 360.0f)), 0.01f)
        << seconds;
  }
}

TEST_F(CalculateScreenTest, SolvedByClicksOnlyAfterTheTurnAndThePause) {
  DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
  const int level = state->selectedConfiguration;
  ASSERT_GE(level, 0);
  // The winning positions are what a skip shows on a copy of the game.
  std::vector<int> winning;
  // The solution is read from a separate state filled by a save and load. Solving on the game's
  // own state would end the game under test.
  RefCounterPtr<DelveCore::CalculateState> probe = new DelveCore::CalculateState;
  minitest::RoundTrip(*state, *probe);
  {
    DelveCore::CalculatePuzzleEngine copy;
    copy.LoadConfiguration(*tsr::EasySettings(L"minigames/CalculatePuzzle"));
    copy.SetGameState(*probe);
    copy.SetSolved();
    // The copied engine works on the probe itself, so the solved positions can be read from there.
    winning = probe->drumPositions;
  }
  for (int d = 0; d < engine.GetDrumCount(); ++d) {
    // Turning in one direction is enough, because positions wrap round to the winning one. The
    // wait is needed after each click, as a click during a turn is ignored and the loop would spin
    // without progress.
    while (engine.GetDrumPosition(d) != winning[static_cast<size_t>(d)]) {
      Turn(d, 1);
      WaitForTheDrum();
    }
  }
  ASSERT_TRUE(engine.IsSolved());
  // The engine knows at once that the game is won; the screen reports it after a pause. That pause
  // must last longer than the 50 frames run below and be over within 20 more.
  EXPECT_FALSE(puzzle->IsSolved());
  // Further clicks do nothing.
  Turn(0, 1);
  EXPECT_EQ(-1, puzzle->GetRotatingDrum());
  for (int i = 0; i < 50; ++i)
    Frame();
  EXPECT_FALSE(puzzle->IsSolved());
  for (int i = 0; i < 20; ++i)
    Frame();
  EXPECT_TRUE(puzzle->IsSolved());
  EXPECT_EQ(L"true", minitest::Saved(*state)->GetString(L"Solved", L""));
}

TEST_F(CalculateScreenTest, EveryDrumShowsASymbolInItsHoleAndEveryDiskLiesWholeInItsHole) {
  const std::vector<tsr::RectT<float>>& holes = puzzle->GetDrumHoles();
  for (size_t d = 0; d < holes.size(); ++d) {
    // Symbol pictures are numbered from 1, drums from 0.
    const DelveCore::PieceMask symbols(L"gfx/minigames/symbol_" + std::to_wstring(d + 1), L"");
    const tsr::PointT<float> middle((holes[d].left + holes[d].right) / 2,
                                    (holes[d].top + holes[d].bottom) / 2);
    bool shown = false;
    // A drum is drawn with several strips, and it is enough that one of them has a symbol at the
    // middle of the hole. The point is taken relative to the strip's top left corner, as the mask
    // knows nothing of the screen.
    for (tsr::TImage* strip : puzzle->GetSymbolStrips(static_cast<int>(d))) {
      const tsr::RectT<float> r = strip->GetSprite()->GetPlacementRect(true);
      shown = shown ||
              symbols.HitTest(Point(static_cast<int>(middle.x - r.left), static_cast<int>(middle.y - r.top)));
    }
    EXPECT_TRUE(shown) << "drum " << d << " shows no symbol in the middle of its hole";
  }
  const DelveCore::CalculatePuzzleEngine& engine = puzzle->GetCalculateEngine();
  for (int k = 0; k < engine.GetDiskCount(); ++k) {
    // The disk's placed rectangle is compared with the hole given for it in the project settings,
    // where disks are numbered from 1. Touching the edge is allowed.
    const tsr::RectT<float> r = puzzle->GetDisk(k).GetSprite()->GetPlacementRect(true);
    const tsr::RectT<float> hole =
        tsr::EasySettings(L"project/Screens/MiniGames/CalculatePuzzle")
            ->GetExisting<tsr::RectT<float>>(L"DiskHoles/Disk" + std::to_wstring(k + 1));
    EXPECT_TRUE(r.left >= hole.left && r.right <= hole.right && r.top >= hole.top && r.bottom <= hole.bottom)
        << "disk " << k << " at " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  }
}

} // namespace
