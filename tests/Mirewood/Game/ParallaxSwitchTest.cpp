// The 3D/2D button in the game's own window and loop: the switch to the
// place's flat or deep twin leaves the search on show as it stood.
#include "Mirewood/Game/TitleGameFixture.h"

#include <Mirewood/HintTank.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/TaskBoard.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/Remark.h>
#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Nucleus/CharConv.h>

#include <gtest/gtest.h>

namespace {

using titletest::DrivenGame;
using titletest::Script;
using titletest::TrophyCloser;

// The search ends, then the button is clicked the given frames later: on the
// twin, the ended search still counts its finds, its list is put away as
// without a switch, and the hint tank gives the level's hint there.
class ParallaxSwitchTest : public titletest::TitleGameFixture {
protected:
  void SwitchAfterTheSearch(int delay) {
    Script script(9000);
    DrivenGame game(script);
    TrophyCloser trophies(script);
    trophies.closing = true;
    game.onStart = [&](tsr::ScreenManager& manager) { trophies.Attach(manager); };
    const auto ui = [&game] {
      return &dynamic_cast<Mirewood::MWGameUIScreen&>(game.GetGameScreen()->GetGameUI());
    };
    const auto location = [&game] {
      return &game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation();
    };
    AddNewPlayerPlays(game, script);
    script.Add([&] {
      DelveCore::HOCollector* task = ui()->GetHOTask();
      const tsr::TButton* button = ui()->GetParallaxButton();
      return Playing(game)() && ui()->IsStartAnimationOverImpl() && task && !task->IsHOTaskSolved() &&
             button && button->GetAlpha() >= 1.0f;
    });
    DelveCore::Location* before = nullptr;
    script.Do([&] {
      before = location();
      ui()->GetHOTask()->CheatSolve();
    });
    script.Wait(delay);
    // The counter as the trolley shows it; empty while hidden.
    const auto counter = [&] {
      const tsr::TText& score = ui()->GetScoreText();
      return score.IsEnabled() ? score.GetText().GetText() : std::wstring();
    };
    titletest::AddClick(script, game.windowId, [&] { return titletest::ButtonCentre(*ui(), L"Parallax"); });
    script.Add([&] { return location() != before; });
    script.Wait(400);
    bool twin = false;
    bool counted = false;
    bool solved = false;
    std::wstring counterAfter, score;
    DelveCore::e_GameBoard board = DelveCore::e_GameBoard_Tasks;
    script.Do([&] {
      twin = before->GetParallaxBuddy() == location();
      counted = ui()->GetHOTask() != nullptr;
      solved = counted && ui()->GetHOTask()->IsHOTaskSolved();
      board = ui()->GetShownGameBoardImpl();
      counterAfter = counter();
      score = ui()->GetTaskBoard().GetScore();
      // A hint asked for on the twin: the level's next step, said there.
      ui()->GetGameState().SetHintTankWaterLevel(0.0f, true);
    });
    script.Add([&] { return ui()->GetHintTank().IsHintReady(); });
    titletest::AddClick(script, game.windowId,
                        [&] { return titletest::ButtonCentre(*ui(), L"HintTankFront"); });
    std::wstring hint;
    int waited = 0;
    script.Add([&] {
      hint = ui()->GetRemark().GetShownRemark();
      return !hint.empty() || ++waited > 120;
    });
    script.Do([&] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    Run(game);
    ASSERT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
    EXPECT_TRUE(twin);
    EXPECT_TRUE(counted) << "the ended search's count went with the switch";
    EXPECT_TRUE(solved);
    EXPECT_EQ(DelveCore::e_GameBoard_None, board) << "the task board stays out, empty";
    EXPECT_FALSE(score.empty());
    EXPECT_EQ(tsr::CharConv::WToA(score), tsr::CharConv::WToA(counterAfter))
        << "the counter stays on the twin";
    EXPECT_EQ("hints/HallOpen", tsr::CharConv::WToA(hint)) << "the tank gives the hint on the twin";
  }
};

TEST_F(ParallaxSwitchTest, ASolvedSearchStaysOnShowOverASwitchWhileItsEndingRuns) {
  SwitchAfterTheSearch(5);
}

TEST_F(ParallaxSwitchTest, ASolvedSearchStaysOnShowOverASwitchOnceItsEndingIsOver) {
  SwitchAfterTheSearch(400);
}

} // namespace
