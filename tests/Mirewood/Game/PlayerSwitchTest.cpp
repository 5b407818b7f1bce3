// A change of player in the running title loads the chosen player's game,
// also while the list of players cannot be read, and no save of it goes into
// another player's folder.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Support/FaultyFileSystem.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Guid.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

namespace {

using titletest::DrivenGame;
using titletest::Script;

class PlayerSwitchTest : public titletest::TitleGameFixture {
protected:
  // The saved games of every player folder, by path below the players' folder.
  std::map<std::string, std::string> SavedGames() const {
    std::map<std::string, std::string> games;
    for (const auto& [path, bytes] : mwtest::FolderFiles(AppData() + "/UserData"))
      if (path.find("/delve") != std::string::npos)
        games[path] = bytes;
    return games;
  }
  // Once the steps before have run: the active player's name and whether the
  // loaded game holds each player's flag.
  static void AddLoaded(DrivenGame& game, Script& script, std::wstring& active, bool& first, bool& second) {
    script.Do([&game, &active, &first, &second] {
      active = tsr::PlayerManager::Instance().GetActivePlayer()->GetName();
      first = game.GetGameState()->GetStateFlag(L"first");
      second = game.GetGameState()->GetStateFlag(L"second");
    });
  }
};

TEST_F(PlayerSwitchTest, ASwitchWhileTheListCannotBeReadLoadsTheChosenPlayersGame) {
  // Two players, each with a saved game that holds a flag of its own.
  {
    Script script;
    DrivenGame game(script);
    AddNewPlayerPlays(game, script);
    script.Do([&game] {
      game.GetGameState()->SetStateFlag(L"first", true);
      game.GetGameState()->SaveGameState();
    });
    AddLeavePlay(game, script);
    script.Add(MenuSettled(game));
    script.Do([] {
      tsr::RefCounterPtr<tsr::Player> second;
      tsr::PlayerManager::Instance().CreateNewPlayer(L"Second", second);
      tsr::PlayerManager::Instance().SetActivePlayer(*second);
    });
    script.Wait(30);
    script.Add(MenuSettled(game));
    script.Do([&game] {
      game.GetGameState()->SetStateFlag(L"second", true);
      game.GetGameState()->SaveGameState();
    });
    ClickMenu(game, script, L"Exit");
    ASSERT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    ASSERT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  }
  const std::map<std::string, std::string> saved = SavedGames();
  ASSERT_EQ(2u, saved.size());

  // The next start cannot read the list: the players come from their
  // folders, and choosing the other one loads that one's game.
  Fresh();
  mwtest::FaultyFileSystem disk;
  disk.Fail(mwtest::FaultyFileSystem::e_Read, "PlayerManager.xml", EACCES);
  Script script;
  DrivenGame game(script);
  AddStart(game, script, false);
  script.Add(MenuSettled(game));
  std::wstring before, after;
  bool firstBefore = false, secondBefore = false, firstAfter = false, secondAfter = false;
  AddLoaded(game, script, before, firstBefore, secondBefore);
  std::string folder;
  script.Do([&folder] {
    tsr::PlayerManager& players = tsr::PlayerManager::Instance();
    folder = tsr::CharConv::WToU8(
        tsr::GuidFactory::Instance().CreateGuidString(players.GetActivePlayer()->GetId()));
    tsr::RefCounterPtr<tsr::Player> other;
    players.GetPlayer(players.GetActivePlayer()->GetName() == L"Second" ? L"Guest" : L"Second", other);
    players.SetActivePlayer(*other);
  });
  script.Wait(30);
  script.Add(MenuSettled(game));
  AddLoaded(game, script, after, firstAfter, secondAfter);
  // A save now is the chosen player's game in the chosen player's folder.
  script.Do([&game] { game.GetGameState()->SaveGameState(); });
  ClickMenu(game, script, L"Exit");
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";

  ASSERT_NE(before, after);
  EXPECT_EQ(before == L"Second", secondBefore);
  EXPECT_EQ(before != L"Second", firstBefore);
  EXPECT_EQ(after == L"Second", secondAfter) << "the chosen player's game is loaded";
  EXPECT_EQ(after != L"Second", firstAfter) << "the chosen player's game is loaded";
  // The player switched from keeps his saved games as they were.
  ASSERT_FALSE(folder.empty());
  const std::map<std::string, std::string> now = SavedGames();
  for (const auto& [path, bytes] : saved) {
    if (path.compare(0, folder.size(), folder) == 0) {
      EXPECT_EQ(bytes, now.at(path)) << path;
    }
  }
  EXPECT_NE(std::string::npos, MainLog().find("Active player changed for this run only."));
}

} // namespace
