// The title's flow in the real game class: loading, intro, language, menu,
// the new-player popup, play in the garden and back, and the ways out.
#include "Mirewood/Game/TitleGameFixture.h"

#include <Mirewood/HintTank.h>
#include <Mirewood/MWGameUIScreen.h>

#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/Screens/InstructionsScreen.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>
#include <Tessera/Game/Screens/SettingsScreen.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using titletest::DrivenGame;
using titletest::Script;

using GameFlowTest = titletest::TitleGameFixture;

TEST_F(GameFlowTest, AFirstStartPlaysTheGardenAndTheNextPlayContinuesTheSameGame) {
  Script script;
  DrivenGame game(script);
  AddStart(game, script, true);
  // The menu needs neither the game screen nor the garden's: both are built
  // on "Play".
  script.Add(MenuSettled(game));
  bool playBuiltAtMenu = true;
  script.Do([&] { playBuiltAtMenu = game.GetGameScreen() || game.GetGameRunner(); });
  ClickMenu(game, script, L"Play");
  // No player yet: the new-player popup offers the default name.
  tsr::ScreenRefCounterPtr<tsr::NewPlayerScreen> newPlayer;
  std::wstring offered;
  script.Add([&] {
    return game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_NewPlayer, newPlayer) &&
           newPlayer->IsActive();
  });
  script.Do([&] { offered = newPlayer->GetPlayerName(); });
  // The offered name is selected: the name typed replaces it.
  titletest::AddText(script, game.windowId, "Ann");
  titletest::AddKey(script, game.windowId, SDL_SCANCODE_RETURN);

  // The garden (without parallax levels by default) with its interface; its
  // level script runs and waits for the garden's search.
  script.Add(Playing(game));
  std::wstring location;
  DelveCore::GameRunner* runner = nullptr;
  DelveCore::LocationScreen* garden = nullptr;
  bool interfaceShown = false, scriptRan = false;
  script.Do([&] {
    DelveCore::GameState& state = game.GetGameRunner()->GetGameState();
    location = state.GetCurrentLocationName();
    runner = game.GetGameRunner();
    garden = runner->GetCurrentLocationScreen();
    interfaceShown = game.GetGameScreen()->GetGameUI().IsActive();
    scriptRan = game.GetGameScreen()->IsOpWaited(L"") && !state.GetStateFlag(L"garden_searched");
    state.SetStateFlag(L"visited", true);
  });
  AddLeavePlay(game, script);
  // The next "Play" goes on with the same game objects and state.
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  bool sameGame = false;
  script.Do([&] {
    sameGame = game.GetGameRunner() == runner && game.GetGameRunner()->GetCurrentLocationScreen() == garden &&
               game.GetGameRunner()->GetGameState().GetStateFlag(L"visited");
  });
  AddLeavePlay(game, script);
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  for (const char* kind : {"LoadingScreen", "SlideShowScreen", "LanguageScreen", "MWMenuScreen",
                           "NewPlayerScreen", "GameScreen", "PauseMenuScreen"})
    EXPECT_TRUE(game.shown.Saw(kind)) << kind;
  EXPECT_FALSE(playBuiltAtMenu);
  // ...behind the loading screen, shown again after the menu.
  const std::vector<std::string>& names = game.shown.names;
  const auto menu = std::find_if(names.begin(), names.end(), [](const std::string& name) {
    return name.find("MWMenuScreen") != std::string::npos;
  });
  EXPECT_TRUE(std::any_of(menu, names.end(), [](const std::string& name) {
    return name.find("LoadingScreen") != std::string::npos;
  }));
  EXPECT_EQ(L"Guest", offered);
  EXPECT_EQ(L"garden", location);
  EXPECT_TRUE(scriptRan);
  EXPECT_TRUE(interfaceShown);
  EXPECT_TRUE(sameGame);
  // The game was saved for the new player on the way out.
  const tsr::RefCounterPtr<tsr::Player> active = tsr::PlayerManager::Instance().GetActivePlayer();
  EXPECT_EQ(L"Ann", active->GetName());
  EXPECT_TRUE(active->DataStorage().IsExist(L"delve"));
  EXPECT_EQ(nullptr, game.GetGameRunner()) << "the game is freed at the end";
}

} // namespace

namespace {

// A stop request during the intro (SIGTERM reaches the game as SDL_QUIT)
// ends the game without building or showing the language screen.
TEST_F(GameFlowTest, AStopDuringTheIntroShowsNothingMore) {
  Script script;
  DrivenGame game(script);
  script.Add(MainScreenOf<tsr::SlideShowScreen>(game));
  script.Do([] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_TRUE(game.shown.Saw("SlideShowScreen"));
  EXPECT_FALSE(game.shown.Saw("LanguageScreen"));
  EXPECT_FALSE(game.shown.Saw("MWMenuScreen"));
}

TEST_F(GameFlowTest, ALaterStartAsksNoLanguageAndEscapeOrClosingTheWindowEndTheGame) {
  // A first start, left by Escape in the settled menu.
  {
    Script script;
    DrivenGame game(script);
    AddStart(game, script, true);
    script.Add(MenuSettled(game));
    titletest::AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
    EXPECT_TRUE(game.shown.Saw("LanguageScreen"));
  }
  // The next start, as a new process would make it, left by closing the window.
  Fresh();
  Script script;
  DrivenGame game(script);
  AddStart(game, script, false);
  script.Add(MenuSettled(game));
  script.Do([&] { wintest::Push(wintest::WindowEvent(game.windowId, SDL_WINDOWEVENT_CLOSE)); });
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_FALSE(game.shown.Saw("LanguageScreen"));
  EXPECT_TRUE(game.shown.Saw("MWMenuScreen"));
  EXPECT_TRUE(mwtest::FileExists(AppData() + "/UserData/00000000-0000-0000-0000-000000000000/framework.dat"))
      << "the settings are saved on the way out";
}

} // namespace

namespace {

// A new player sees the garden's flat twin; the menu's options switch
// parallax scrolling on, and the next play shows the garden with its levels.
TEST_F(GameFlowTest, TheMenusOptionsSwitchTheGardenToItsParallaxForm) {
  Script script;
  DrivenGame game(script);
  AddNewPlayerPlays(game, script);
  std::wstring shownFirst, shownAfter, named;
  script.Do([&] { shownFirst = game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation().GetName(); });
  AddLeavePlay(game, script);

  ClickMenu(game, script, L"Settings");
  tsr::ScreenRefCounterPtr<tsr::SettingsScreen> options;
  script.Add([&] {
    return game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Settings, options) &&
           options->IsActive();
  });
  script.Wait(30);
  bool checkedAtOpening = true, settled = false;
  script.Do([&] {
    settled = game.screens->IsTransitionOver();
    tsr::RefCounterPtr<tsr::TCheckBox> box;
    if (tsr::GetObjectDeep(options->GetObjects(), L"ParallaxScroll", box))
      checkedAtOpening = box->IsChecked();
  });
  titletest::AddClick(script, game.windowId,
                      [&] { return titletest::ControlCentre<tsr::TCheckBox>(*options, L"ParallaxScroll"); });
  titletest::AddClick(script, game.windowId, [&] { return titletest::ButtonCentre(*options, L"OK"); });
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  script.Do([&] {
    shownAfter = game.GetGameRunner()->GetCurrentLocationScreen()->GetLocation().GetName();
    named = game.GetGameRunner()->GetGameState().GetCurrentLocationName();
  });
  AddLeavePlay(game, script);
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(L"garden-nop", shownFirst) << "parallax is off for a new player";
  EXPECT_FALSE(checkedAtOpening);
  EXPECT_TRUE(settled) << "the open settings popup and its shade had settled";
  EXPECT_EQ(L"garden", shownAfter);
  EXPECT_EQ(L"garden", named) << "the saved game names the garden in both forms";
}

} // namespace

namespace {

using titletest::DrivenGame;
using titletest::Script;

using GameFlowTest = titletest::TitleGameFixture;

// The instruction pages' own ways out: "Menu" leads to the main menu, also
// when the pages were opened from the pause menu, and the last page's "Play"
// leads into play, also when they were opened from the main menu.
TEST_F(GameFlowTest, TheInstructionPagesMenuLeadsToTheMenuAndPlayIntoPlay) {
  Script script;
  DrivenGame game(script);
  const auto instructions = MainScreenOf<tsr::InstructionsScreen>(game);
  const auto click = [&](const wchar_t* button) {
    script.Add(instructions);
    script.Wait(20);
    titletest::AddClick(script, game.windowId, [&game, button] {
      tsr::ScreenRefCounterPtr<tsr::Screen> main;
      game.screens->GetMainScreen(main);
      return titletest::ButtonCentre(dynamic_cast<tsr::TScreen&>(*main), button);
    });
  };
  AddNewPlayerPlays(game, script);
  titletest::AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
  script.Add([&game] { return game.shown.pauseMenu && game.shown.pauseMenu->IsActive(); });
  script.Wait(30);
  titletest::AddClick(script, game.windowId,
                      [&game] { return titletest::ButtonCentre(*game.shown.pauseMenu, L"Instructions"); });
  click(L"Menu");
  bool menuAfterPause = false;
  script.Add(MenuSettled(game));
  script.Do([&] { menuAfterPause = true; });

  ClickMenu(game, script, L"Instructions");
  // Forward to the last page, where "Play" stands.
  script.Add(instructions);
  int frames = 0;
  script.Add([&game, &frames] {
    tsr::ScreenRefCounterPtr<tsr::Screen> main;
    game.screens->GetMainScreen(main);
    auto* pages = dynamic_cast<tsr::InstructionsScreen*>(main.Get());
    if (!pages)
      return false;
    tsr::RefCounterPtr<tsr::TButton> play;
    if (tsr::GetObjectDeep(pages->GetObjects(), L"Play", play) && play->IsEnabled())
      return true;
    if (++frames % 20 == 0) {
      const tsr::PointT<int> at = titletest::ButtonCentre(*pages, L"Forward");
      wintest::Push(wintest::MotionEvent(game.windowId, at.x, at.y, 0));
      wintest::Push(wintest::ButtonEvent(game.windowId, true, SDL_BUTTON_LEFT, at.x, at.y));
      wintest::Push(wintest::ButtonEvent(game.windowId, false, SDL_BUTTON_LEFT, at.x, at.y));
    }
    return false;
  });
  click(L"Play");
  bool playAfterMenu = false;
  script.Add(Playing(game));
  script.Do([&] { playAfterMenu = true; });
  AddLeavePlay(game, script);
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_TRUE(menuAfterPause) << "\"Menu\" of the pages opened in play";
  EXPECT_TRUE(playAfterMenu) << "\"Play\" of the pages opened from the menu";
}

} // namespace

namespace {

using titletest::DrivenGame;
using titletest::Script;

using GameFlowTest = titletest::TitleGameFixture;

Mirewood::HintTank& TankOf(DrivenGame& game) {
  return dynamic_cast<Mirewood::MWGameUIScreen&>(game.GetGameScreen()->GetGameUI()).GetHintTank();
}

// A hint used in the garden's search and left with the game, quit and started
// again while its brush still flies, stays used: the next start shows the
// tank full, not ready.
TEST_F(GameFlowTest, AHintUsedJustBeforeQuittingIsStillUsedAfterARestart) {
  float savedLevel = -1;
  {
    Script script;
    DrivenGame game(script);
    AddNewPlayerPlays(game, script);
    script.Add([&] { return TankOf(game).IsLoadAnimationOver(); });
    // As the cheat "ineedhelp" does: a hint is ready within a second.
    script.Do([&] { game.GetGameRunner()->GetGameState().SetHintTankWaterLevel(0.0f, true); });
    script.Add([&] { return TankOf(game).IsHintReady(); });
    titletest::AddClick(script, game.windowId, [&] {
      const tsr::RectT<float> r = TankOf(game).GetFrontButton().GetPlacementRect(true);
      return game.GetGameScreen()->GetGameUI().GetCoordConv().WorldToWindow(
          tsr::PointT<float>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    });
    script.Wait(10);
    bool showing = false;
    script.Do([&] { showing = TankOf(game).IsHintShowRunning(); });
    AddLeavePlay(game, script);
    ClickMenu(game, script, L"Exit");
    script.Do([&] { savedLevel = game.GetGameState()->GetHintTankWaterLevel(); });
    EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    ASSERT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
    ASSERT_TRUE(showing) << "the brush was on its way when play was left";
    EXPECT_EQ(1.0f, savedLevel);
  }
  Fresh();
  Script script;
  DrivenGame game(script);
  AddStart(game, script, false);
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  float loaded = -1;
  script.Do([&] { loaded = game.GetGameRunner()->GetGameState().GetHintTankWaterLevel(); });
  script.Add([&] { return TankOf(game).IsLoadAnimationOver(); });
  // Past the approach to the saved level (a second at most).
  script.Wait(90);
  bool ready = true;
  float level = -1;
  script.Do([&] {
    ready = TankOf(game).IsHintReady();
    level = TankOf(game).GetWaterLevel();
  });
  AddLeavePlay(game, script);
  ClickMenu(game, script, L"Exit");
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(1.0f, loaded);
  EXPECT_FALSE(ready);
  EXPECT_EQ(1.0f, level) << "full for three seconds before it drains";
}

} // namespace
