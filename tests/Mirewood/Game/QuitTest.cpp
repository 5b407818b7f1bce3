// What the player reads on the way out of the real game: the exit question,
// the boxes about a saved game that cannot be read and about a failed save,
// and the box over the loading screen.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Support/DrawnPictures.h"
#include "Support/FaultyFileSystem.h"
#include "Support/ScopedEnv.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TImage.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/Screens/LoadingScreen.h>
#include <Tessera/Game/Screens/MessageScreen.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/Text.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using mwtest::FaultyFileSystem;
using titletest::DrivenGame;
using titletest::Script;
using tsr::RefCounterPtr;

// The message boxes and the exit popup as they show.
class Popups : public tsr::ScreenEventSink {
public:
  void OnScreenShow(tsr::Screen& screen) override {
    if (auto* box = dynamic_cast<tsr::MessageScreen*>(&screen))
      boxes.push_back(box);
    auto* popup = dynamic_cast<tsr::TModalScreen*>(&screen);
    RefCounterPtr<tsr::TButton> close;
    if (popup && popup->GetObjects().GetObject(L"CloseProgram", close))
      exit = popup;
  }
  // Whether the last box is up and settled with a text holding the part.
  bool IsBoxUp(tsr::ScreenManager& manager, const std::wstring& part) const {
    return !boxes.empty() && boxes.back()->IsActive() && manager.IsTransitionOver() &&
           boxes.back()->GetMessageDefinition().text.find(part) != std::wstring::npos;
  }

  std::vector<tsr::ScreenRefCounterPtr<tsr::MessageScreen>> boxes;
  tsr::ScreenRefCounterPtr<tsr::TModalScreen> exit;
};

class QuitTest : public titletest::TitleGameFixture {
protected:
  // From play: Escape, the pause menu's "Exit", the exit popup's question
  // read, its "CloseProgram".
  static void AddQuitFromPlay(DrivenGame& game, Script& script, Popups& popups, std::wstring& question) {
    titletest::AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
    script.Add([&game] { return game.shown.pauseMenu && game.shown.pauseMenu->IsActive(); });
    script.Wait(30);
    titletest::AddClick(script, game.windowId,
                        [&game] { return titletest::ButtonCentre(*game.shown.pauseMenu, L"Exit"); });
    script.Add([&] { return popups.exit && popups.exit->IsActive() && game.screens->IsTransitionOver(); });
    script.Do([&] {
      RefCounterPtr<tsr::TText> text;
      tsr::GetExistingObjectDeep(popups.exit->GetObjects(), L"Question", text);
      question = text->GetText().GetText();
    });
    titletest::AddClick(script, game.windowId,
                        [&] { return titletest::ButtonCentre(*popups.exit, L"CloseProgram"); });
  }
  // What the loading screen under the box drew after the box's picture.
  static void AddDrawnOverBox(DrivenGame& game, tsr::MessageScreen& box, std::vector<std::string>& over) {
    tsr::ScreenRefCounterPtr<tsr::Screen> main;
    game.screens->GetMainScreen(main);
    auto* loading = dynamic_cast<tsr::LoadingScreen*>(main.Get());
    ASSERT_NE(nullptr, loading) << "the box came while the game loads";
    tsr::SpriteDrawing drawn;
    ASSERT_TRUE(tsr::SpriteDrawLog::Find(box.GetTopPicture(), drawn));
    for (const wchar_t* name : {L"ProgressBarEmpty", L"ProgressBarFull"}) {
      RefCounterPtr<tsr::TImage> bar;
      tsr::GetExistingObjectDeep(loading->GetObjects(), name, bar);
      for (const tsr::SpriteDrawing& part : tsr::SpriteDrawLog::FindAll(bar->GetGraphic().Get()))
        if (part.order > drawn.order)
          over.push_back(tsr::CharConv::WToU8(name));
    }
  }
  std::string SavedGame(const char* name) const {
    const RefCounterPtr<tsr::Player> player = tsr::PlayerManager::Instance().GetActivePlayer();
    return player ? tsr::CharConv::WToU8(player->DataStorage().GetDataFilePath(tsr::CharConv::AToW(name)))
                  : std::string();
  }
};

// The newest saved game cannot be read: the box over the loading screen asks,
// Return waits, and from then on nothing the player reads says that the game
// is saved; Return at the quit box waits again and nothing is set aside.
TEST_F(QuitTest, WhileTheNewestSaveIsUnreadTheWayOutSaysNothingIsSaved) {
  {
    Script script;
    DrivenGame game(script);
    AddNewPlayerPlays(game, script);
    // Two saved games: the older one loads when the newer cannot be read.
    script.Do([&] {
      DelveCore::GameState& state = *game.GetGameState();
      state.SaveGameState();
      state.AddGameTime(1);
      state.SaveGameState();
    });
    AddLeavePlay(game, script);
    ClickMenu(game, script, L"Exit");
    ASSERT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    ASSERT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  }
  const std::string newest = SavedGame("delve");
  ASSERT_TRUE(mwtest::FileExists(newest));
  Fresh();
  const std::string kept = mwtest::ReadFile(newest);
  FaultyFileSystem disk;
  disk.Fail(FaultyFileSystem::e_Read, "delve.dat", EIO);
  const mwtest::ScopedEnv boxes("MW_NO_MESSAGE_BOX", nullptr);
  const mwtest::DrawLogOn log;

  Script script;
  DrivenGame game(script);
  Popups popups;
  game.onStart = [&](tsr::ScreenManager& manager) { manager.GetScreenEvents().AddSink(popups); };
  // The reason, then the question, over the loading screen.
  std::vector<std::string> over;
  for (const wchar_t* part : {L"could not be read", L"newest saved game cannot be read"}) {
    script.Add([&, part] { return popups.IsBoxUp(*game.screens, part); });
    script.Do([] { tsr::SpriteDrawLog::Clear(); });
    script.Wait(2);
    script.Do([&] { AddDrawnOverBox(game, *popups.boxes.back(), over); });
    titletest::AddKey(script, game.windowId, SDL_SCANCODE_RETURN);
  }
  bool savingOff = false;
  script.Do([&] { savingOff = game.GetGameState()->IsSavingOff(); });
  AddStart(game, script, false);
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  std::wstring question;
  AddQuitFromPlay(game, script, popups, question);
  // The quit box says that this game is lost; Return waits.
  script.Add([&] { return popups.IsBoxUp(*game.screens, L"is lost when you quit"); });
  titletest::AddKey(script, game.windowId, SDL_SCANCODE_RETURN);

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(std::vector<std::string>{}, over) << "drawn over a box";
  EXPECT_TRUE(savingOff) << "Return answers Wait";
  EXPECT_EQ(L"Leave the game? Your progress is not saved while your saved game cannot be read.", question);
  disk.Clear();
  EXPECT_TRUE(kept == mwtest::ReadFile(newest)) << "the unread game is kept where it was";
  EXPECT_FALSE(mwtest::FileExists(newest + ".unread"));
}

// A quit whose save fails says that the game ends without it; the question
// before it said the game is saved, as it is while saving works.
TEST_F(QuitTest, AFailedSaveAtQuitSaysThePlaySinceIsLost) {
  FaultyFileSystem disk;
  Script script;
  DrivenGame game(script);
  Popups popups;
  game.onStart = [&](tsr::ScreenManager& manager) { manager.GetScreenEvents().AddSink(popups); };
  AddNewPlayerPlays(game, script);
  script.Do([&] {
    game.GetGameState()->AddGameTime(1);
    disk.Fail(FaultyFileSystem::e_Write, "delve-new.dat", EROFS);
  });
  std::wstring question;
  AddQuitFromPlay(game, script, popups, question);

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(L"Leave the game? Your progress is saved.", question);
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos,
            log.find("Your game could not be saved. Your earlier saved game is kept; what you "
                     "played since then is lost when the game ends."))
      << log;
  EXPECT_EQ(std::string::npos, log.find("play goes on")) << log;
}

} // namespace
