// What the title does when play fails: the message is shown and the player
// goes on from the last saved game; an exception of another kind ends the
// program with status 1.
#include "Mirewood/Game/TitleGameFixture.h"

#include <Mirewood/MWEntryPoint.h>

#include <DelveCore/Game/GameScript.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Screens/NewPlayerScreen.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/Guid.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using titletest::DrivenGame;
using titletest::Script;

const wchar_t* const c_LuaError = L"[string \"garden_1\"]:2: attempt to call global 'RunHOTsk' (a nil value)";

// The level scripts, failing as a broken script does while failures are armed.
class FailingScript : public DelveCore::GameScriptRuntime {
public:
  FailingScript(int& armed, const std::wstring& error, const tsr::FileFault& fault)
      : m_armed(armed), m_error(error), m_fault(fault) {}
  DelveCore::e_GameNavigate Run(DelveCore::GameRunner& runner) override {
    if (m_armed > 0) {
      --m_armed;
      throw tsr::FileException(m_error, m_fault);
    }
    return m_script.Run(runner);
  }
  bool RunCheat(DelveCore::GameRunner& runner, const std::wstring& level) override {
    return m_script.RunCheat(runner, level);
  }

private:
  int& m_armed;
  const std::wstring& m_error;
  const tsr::FileFault& m_fault;
  DelveCore::GameScript m_script;
};

class GameErrorsTest : public titletest::TitleGameFixture {
protected:
  // Play from the menu asks for the first player: the offered name is taken.
  static void AddFirstPlayer(DrivenGame& game, Script& script) {
    ClickMenu(game, script, L"Play");
    script.Add([&game] {
      tsr::ScreenRefCounterPtr<tsr::NewPlayerScreen> popup;
      return game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_NewPlayer, popup) &&
             popup->IsActive();
    });
    titletest::AddKey(script, game.windowId, SDL_SCANCODE_RETURN);
  }
  // A first start whose level scripts fail while `armed` counts, and the
  // first player with the offered name.
  void StartWithFailingScripts(DrivenGame& game, Script& script) {
    game.makeRuntime = [this] { return std::make_unique<FailingScript>(armed, error, fault); };
    AddStart(game, script, true);
    AddFirstPlayer(game, script);
  }
  // Two plays, each left for the menu, which saves: the older saved game
  // holds the flag "older", the newer one "newer" as well.
  static void AddTwoSavedGames(DrivenGame& game, Script& script) {
    for (const wchar_t* flag : {L"older", L"newer"}) {
      if (std::wstring(flag) == L"newer")
        ClickMenu(game, script, L"Play");
      script.Add(Playing(game));
      script.Do([&game, flag] { game.GetGameRunner()->GetGameState().SetStateFlag(flag, true); });
      AddLeavePlay(game, script);
      script.Add(MenuSettled(game));
    }
  }
  // Once the steps before have run: whether the game state holds the flag.
  static void AddReadFlag(DrivenGame& game, Script& script, const wchar_t* flag, bool& value) {
    script.Do([&game, flag, &value] { value = game.GetGameRunner()->GetGameState().GetStateFlag(flag); });
  }

  int armed = 0;
  std::wstring error = c_LuaError;
  tsr::FileFault fault;
};

TEST_F(GameErrorsTest, AFailedLevelShowsItsMessageAndTheLastSavedGameGoesOn) {
  Script script;
  DrivenGame game(script);
  StartWithFailingScripts(game, script);
  script.Add(Playing(game));
  script.Do([&] { game.GetGameRunner()->GetGameState().SetStateFlag(L"saved", true); });
  // Leaving play saves the game.
  AddLeavePlay(game, script);
  script.Add(MenuSettled(game));
  script.Do([&] {
    game.GetGameRunner()->GetGameState().SetStateFlag(L"unsaved", true);
    armed = 1;
  });
  ClickMenu(game, script, L"Play");
  bool saved = false, unsaved = true;
  script.Add(MenuSettled(game));
  AddReadFlag(game, script, L"saved", saved);
  AddReadFlag(game, script, L"unsaved", unsaved);
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(0, armed) << "play ran into the failure";
  EXPECT_TRUE(saved);
  EXPECT_FALSE(unsaved) << "the last saved game was loaded again";
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find(tsr::CharConv::WToU8(c_LuaError) + "\n")) << "the message was shown";
  EXPECT_EQ(std::string::npos, log.find("(Error) The game could not be saved"));
}

// The player reads a sentence of the game's own and the file by name with
// the system's words; the whole reason, with its path, is in the log.
TEST_F(GameErrorsTest, AFailedPlayIsToldInASentenceWithTheFileByName) {
  const std::wstring stream = tsr::CharConv::AToW(data) + L"/gfx.pak/title/ship.png";
  const struct {
    std::wstring error;
    tsr::FileFault fault;
    std::string box;
  } cases[] = {
      {c_LuaError, {}, "An error stopped the game. You go on from your last saved game.\n"},
      {L"Error reading stream \"" + stream + L"\". Unexpected end of stream.",
       {stream, false, L"Unexpected end of stream"},
       "An error stopped the game. You go on from your last saved game.\n\nFile: ship.png (Unexpected end of "
       "stream)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tsr::CharConv::WToU8(c.error));
    Fresh();
    error = c.error;
    fault = c.fault;
    armed = 1;
    Script script;
    DrivenGame game(script);
    StartWithFailingScripts(game, script);
    script.Add(MenuSettled(game));
    ClickMenu(game, script, L"Exit");
    EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
    EXPECT_EQ(0, armed) << "play ran into the failure";
    const std::string log = MainLog();
    EXPECT_NE(std::string::npos, log.find("Message box \"Attention\": " + c.box)) << log;
    EXPECT_NE(std::string::npos, log.find("(Error) Play stopped: " + tsr::CharConv::WToU8(c.error) + "\n"));
    std::filesystem::remove_all(AppData());
  }
}

// A failure that comes back from the same saved game does not come back at
// every "Play": the second one in a row sets that save aside and the one
// before it is played.
TEST_F(GameErrorsTest, AFailureThatComesBackFromTheSameSaveFallsBackToTheSaveBefore) {
  Script script;
  DrivenGame game(script);
  StartWithFailingScripts(game, script);
  AddTwoSavedGames(game, script);
  script.Do([&] { armed = 2; });
  bool newer = true, older = false, played = false;
  for (int play = 0; play < 2; ++play) {
    ClickMenu(game, script, L"Play");
    script.Add(MenuSettled(game));
  }
  AddReadFlag(game, script, L"newer", newer);
  AddReadFlag(game, script, L"older", older);
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  script.Do([&] { played = true; });
  AddLeavePlay(game, script);
  script.Add(MenuSettled(game));
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(0, armed);
  EXPECT_TRUE(older);
  EXPECT_FALSE(newer) << "the save that failed twice is set aside";
  EXPECT_TRUE(played) << "the third Play plays";
  EXPECT_NE(std::string::npos, MainLog().find("Play failed again from the same saved game"));
}

// A game that fails again once its player is no longer active (another
// player was made active during play, which loads nothing) sets no saved game
// aside: not his, which only a save while he is active may touch, and not the
// active player's, which did not fail.
TEST_F(GameErrorsTest, AGameThatFailsAgainAfterItsPlayerLeftSetsNoSaveAside) {
  Script script;
  DrivenGame game(script);
  StartWithFailingScripts(game, script);
  AddTwoSavedGames(game, script);
  // The first failure, with the game's player active.
  script.Do([&] { armed = 1; });
  ClickMenu(game, script, L"Play");
  script.Add(MenuSettled(game));
  ClickMenu(game, script, L"Play");
  script.Add(Playing(game));
  std::string folder;
  std::map<std::string, std::string> before;
  tsr::Guid owner;
  script.Do([&] {
    tsr::PlayerManager& players = tsr::PlayerManager::Instance();
    const tsr::RefCounterPtr<tsr::Player> first = players.GetActivePlayer();
    owner = first->GetId();
    folder = std::filesystem::path(tsr::CharConv::WToU8(first->DataStorage().GetDataFilePath(L"delve")))
                 .parent_path()
                 .string();
    before = mwtest::FolderFiles(folder);
    tsr::RefCounterPtr<tsr::Player> next;
    players.CreateNewPlayer(L"Next", next);
    players.SetActivePlayer(*next);
    // The game goes on to a location: the script runs again, and fails.
    armed = 1;
    DelveCore::GameState& state = *game.GetGameState();
    ASSERT_EQ(owner, state.GetOwner()->GetId());
    game.GetGameScreen()->QuitScreenLoop(DelveCore::e_GameNavigate_GotoLocation,
                                         state.GetCurrentLocation()->GetName());
  });
  script.Add(MenuSettled(game));
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(0, armed) << "play ran into both failures";
  EXPECT_NE(std::string::npos, MainLog().find("Play failed again from the same saved game"));
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(before, mwtest::FolderFiles(folder)) << "the first player's saved games keep every byte";
}

// Failures count per player: one failure of the first player's game and one
// of the next player's set nothing aside.
TEST_F(GameErrorsTest, AFailureOfOnePlayersGameDoesNotCountAgainstTheNext) {
  Script script;
  DrivenGame game(script);
  StartWithFailingScripts(game, script);
  script.Add(Playing(game));
  AddLeavePlay(game, script);
  script.Add(MenuSettled(game));
  script.Do([&] { armed = 1; });
  ClickMenu(game, script, L"Play");
  script.Add(MenuSettled(game));
  // Another player becomes active; the menu loads that player's game.
  script.Do([] {
    tsr::RefCounterPtr<tsr::Player> next;
    tsr::PlayerManager::Instance().CreateNewPlayer(L"Next", next);
    tsr::PlayerManager::Instance().SetActivePlayer(*next);
  });
  script.Wait(30);
  // The next player's saved game, and a failure at the first Play.
  script.Add(MenuSettled(game));
  script.Do([&] {
    game.GetGameState()->SetStateFlag(L"next", true);
    game.GetGameState()->SaveGameState();
    armed = 1;
  });
  ClickMenu(game, script, L"Play");
  bool next = false;
  script.Add(MenuSettled(game));
  AddReadFlag(game, script, L"next", next);
  ClickMenu(game, script, L"Exit");

  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(0, armed);
  EXPECT_TRUE(next) << "the next player's saved game is kept";
  EXPECT_EQ(std::string::npos, MainLog().find("Play failed again from the same saved game"));
}

// The demo data as links, with one picture of the garden damaged.
std::string DataWithBrokenGardenPicture(const std::string& data, const std::string& mirror) {
  namespace fs = std::filesystem;
  fs::create_directories(mirror);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
    const fs::path target = fs::path(mirror) / fs::relative(entry.path(), data);
    if (entry.is_directory())
      fs::create_directories(target);
    else
      fs::create_symlink(entry.path(), target);
  }
  const std::string broken = mirror + "/GameData/gfx/locations/2/all-sky.png";
  fs::remove(broken);
  mwtest::WriteFile(broken, "not a picture");
  return mirror;
}

TEST_F(GameErrorsTest, ALocationThatCannotBeBuiltEndsTheRunWhenPlayStartsAsAFailedLoadDid) {
  data = DataWithBrokenGardenPicture(data, temp.File("data"));
  Fresh();
  Script script;
  DrivenGame game(script);
  AddStart(game, script, true);
  AddFirstPlayer(game, script);

  EXPECT_EQ(tsr::e_FunctionExitResult_Error, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_TRUE(game.shown.Saw("MWMenuScreen")) << "the menu did not need the location";
  EXPECT_FALSE(game.shown.Saw("GameScreen"));
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find("all-sky")) << "the error names the picture\n" << log;
}

// What stops the game: the box says so in a sentence with the file by name,
// or with the reason itself when it names no file; standard error and the
// log have the whole reason.
TEST_F(GameErrorsTest, TheBoxOfAGameThatStopsHasASentenceAndTheFileByName) {
  class Stops : public tsr::Game {
  public:
    Stops(const std::wstring& error, const tsr::FileFault& fault) : m_error(error), m_fault(fault) {}
    tsr::e_FunctionExitResult RunGame(tsr::ScreenManager&) override {
      throw tsr::FileException(m_error, m_fault);
    }

  private:
    std::wstring m_error;
    tsr::FileFault m_fault;
  };
  const std::wstring stream = tsr::CharConv::AToW(data) + L"/gfx.pak/title/ship.png";
  const struct {
    std::wstring error;
    tsr::FileFault fault;
    std::string box;
  } cases[] = {
      {L"Error reading stream \"" + stream + L"\". Unexpected end of stream.",
       {stream, false, L"Unexpected end of stream"},
       "An error ends the game.\n\nFile: ship.png (Unexpected end of stream)\n"},
      {L"Cannot find suitable full screen video mode.",
       {},
       "An error ends the game.\n\nCannot find suitable full screen video mode.\n"},
      {L"The window could not be made.\nSDL: no display.",
       {},
       "An error ends the game.\n\nThe window could not be made.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tsr::CharConv::WToU8(c.error));
    Fresh();
    Stops game(c.error, c.fault);
    tsr::GameEngine engine;
    EXPECT_EQ(tsr::e_FunctionExitResult_Error, engine.RunGameLoop(game));
    const std::string log = MainLog();
    EXPECT_NE(std::string::npos, log.find("Message box \"TSR1 Exception\": " + c.box)) << log;
    EXPECT_NE(std::string::npos, log.find("(Exception) " + tsr::CharConv::WToU8(c.error)));
    std::filesystem::remove_all(AppData());
  }
}

class NotOurs : public tsr::Game {
public:
  tsr::e_FunctionExitResult RunGame(tsr::ScreenManager&) override { throw std::runtime_error("not ours"); }
};

TEST_F(GameErrorsTest, AnExceptionOfAnotherKindIsLoggedAndEndsWithStatusOne) {
  char program[] = "Mirewood";
  char* argv[] = {program, nullptr};
  EXPECT_EQ(1, Mirewood::RunEntryPoint<NotOurs>(1, argv));
  const std::string log = mwtest::ReadFile(AppData() + "/ProgramLog/Current/tsr1-debug.log");
  EXPECT_NE(std::string::npos, log.find("(Error) The game ended because of an unexpected error: not ours"))
      << log;
}

// Without its data folder the game has none of its texts: the box says the
// reason itself, not a text that could not be found.
TEST_F(GameErrorsTest, TheBoxOfAGameWithoutItsDataFolderSaysTheReason) {
  const std::string missing = temp.File("no-data");
  tsr::ResourceLoader::Instance().SetDataDirectory(tsr::CharConv::AToW(missing));
  tsr::ApplicationDataStorage::Instance().SetCustomLocation(tsr::CharConv::AToW(AppData()));
  tsr::DebugLog::Instance().Enable(true);
  NotOurs game;
  tsr::GameEngine engine;
  EXPECT_EQ(tsr::e_FunctionExitResult_Error, engine.RunGameLoop(game));
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos,
            log.find("Message box \"TSR1 Exception\": The game's data folder was not found. "
                     "It was looked for at \"" +
                     missing + "\".\n"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("Message box \"TSR1 Exception\": ?")) << log;
}

} // namespace
