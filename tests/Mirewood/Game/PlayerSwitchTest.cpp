// A change of player in the running title loads the chosen player's game,
// also while the list of players cannot be read or a listener of the change
// fails, and no save of it goes into another player's folder.
#include "Mirewood/Game/TitleGameFixture.h"
#include "Support/FaultyFileSystem.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerListenerFailure.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Screens/SelectPlayerScreen.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Guid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
  // Alice, Bruno and Cleo, each with a saved game that holds a flag of the
  // player's name; Alice is active. Kept beside the user folder, for Restore.
  void MakeThreePlayers() {
    Script script;
    DrivenGame game(script);
    AddStart(game, script, true);
    script.Add(MenuSettled(game));
    for (const wchar_t* name : {L"Alice", L"Bruno", L"Cleo"}) {
      script.Do([name] {
        tsr::RefCounterPtr<tsr::Player> player;
        tsr::PlayerManager::Instance().CreateNewPlayer(name, player);
        tsr::PlayerManager::Instance().SetActivePlayer(*player);
      });
      script.Wait(30);
      script.Add(MenuSettled(game));
      script.Do([&game, name] {
        game.GetGameState()->SetStateFlag(name, true);
        game.GetGameState()->SaveGameState();
      });
    }
    script.Do([] { tsr::PlayerManager::Instance().SetActivePlayer(*Named(L"Alice")); });
    script.Wait(30);
    ClickMenu(game, script, L"Exit");
    ASSERT_EQ(tsr::e_FunctionExitResult_None, Run(game));
    ASSERT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
    std::filesystem::copy(AppData(), temp.File("three"), std::filesystem::copy_options::recursive);
  }
  void Restore() {
    std::filesystem::remove_all(AppData());
    std::filesystem::copy(temp.File("three"), AppData(), std::filesystem::copy_options::recursive);
    Fresh();
  }
  static tsr::RefCounterPtr<tsr::Player> Named(const wchar_t* name) {
    tsr::RefCounterPtr<tsr::Player> player;
    EXPECT_TRUE(tsr::PlayerManager::Instance().GetPlayer(name, player)) << tsr::CharConv::WToU8(name);
    return player;
  }
  static std::string Folder(const wchar_t* name) {
    return tsr::CharConv::WToU8(tsr::GuidFactory::Instance().CreateGuidString(Named(name)->GetId()));
  }
  // Once the steps before have run: the active player's name and the
  // players whose flags the loaded game holds.
  static void AddLoaded(DrivenGame& game, Script& script, std::wstring& active,
                        std::vector<std::wstring>& flags) {
    script.Do([&game, &active, &flags] {
      active = tsr::PlayerManager::Instance().GetActivePlayer()->GetName();
      flags.clear();
      for (const wchar_t* name : {L"Alice", L"Bruno", L"Cleo"})
        if (game.GetGameState()->GetStateFlag(name))
          flags.push_back(name);
    });
  }
  // Waits for the player selection and chooses Bruno with its OK.
  static void AddChooseBruno(DrivenGame& game, Script& script) {
    script.Add([&game] {
      tsr::ScreenRefCounterPtr<tsr::SelectPlayerScreen> select;
      return game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_SelectPlayer, select) &&
             select->IsActive();
    });
    script.Do([&game] {
      tsr::ScreenRefCounterPtr<tsr::SelectPlayerScreen> select;
      game.screens->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_SelectPlayer, select);
      const auto& players = select->GetPlayers();
      const auto bruno = std::find(players.begin(), players.end(), Named(L"Bruno"));
      select->OnSelect(static_cast<int>(bruno - players.begin()));
      select->OnOK();
    });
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

// A listener of the player manager that fails on every change of player.
class FailingListener : public tsr::PlayerManagerEventSink {
public:
  void OnActivePlayerChanged(tsr::PlayerManager&, tsr::RefCounterPtr<tsr::Player>) override {
    throw tsr::Exception(L"A listener failed.");
  }
};

// Puts the sink first, in the middle or last among the manager's listeners.
void InsertListener(tsr::PlayerManagerEventSink& sink, int at) {
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  std::vector<tsr::PlayerManagerEventSink*> sinks;
  players.ForEachSink([&sinks](tsr::PlayerManagerEventSink& listener) { sinks.push_back(&listener); });
  for (tsr::PlayerManagerEventSink* listener : sinks)
    players.RemoveSink(*listener);
  const std::size_t position = at == 0 ? 0 : at == 1 ? sinks.size() / 2 : sinks.size();
  sinks.insert(sinks.begin() + static_cast<long>(position), &sink);
  for (tsr::PlayerManagerEventSink* listener : sinks)
    players.AddSink(*listener);
}

// A switch, a deletion of the active player and the choice "Play" asks for
// once the active player is gone are whole whichever listener fails: the
// player made active is the one whose game is loaded, a save then goes into
// his folder alone, and the box says that the change was made.
TEST_F(PlayerSwitchTest, AChangeOfPlayerIsWholeWhicheverListenerFails) {
  ASSERT_NO_FATAL_FAILURE(MakeThreePlayers());
  enum e_Change { e_Switch, e_Delete, e_PlayChoice };
  const char* const changes[] = {"switch", "delete of the active player", "the choice Play asks for"};
  const char* const places[] = {"first", "in the middle", "last"};
  for (const e_Change change : {e_Switch, e_Delete, e_PlayChoice}) {
    for (int at = 0; at < 3; ++at) {
      SCOPED_TRACE(std::string(changes[change]) + ", failing listener " + places[at]);
      Restore();
      const std::map<std::string, std::string> saved = SavedGames();
      std::string alice, bruno, cleo;
      FailingListener failing;
      Script script;
      DrivenGame game(script);
      AddStart(game, script, false);
      script.Add(MenuSettled(game));
      script.Do([&] {
        alice = Folder(L"Alice");
        bruno = Folder(L"Bruno");
        cleo = Folder(L"Cleo");
      });
      if (change == e_PlayChoice) {
        script.Do([] { tsr::PlayerManager::Instance().RemovePlayer(*Named(L"Alice")); });
        script.Wait(30);
        script.Add(MenuSettled(game));
      }
      script.Do([&failing, at] { InsertListener(failing, at); });
      bool reported = false;
      if (change == e_Switch) {
        ClickMenu(game, script, L"ChangePlayer");
        AddChooseBruno(game, script);
      } else if (change == e_Delete) {
        script.Do([&reported] {
          try {
            tsr::PlayerManager::Instance().RemovePlayer(*Named(L"Alice"));
          } catch (const tsr::PlayerListenerFailure& e) {
            reported = e.GetText() == L"A listener failed.";
          }
        });
      } else {
        ClickMenu(game, script, L"Play");
        AddChooseBruno(game, script);
        script.Add(Playing(game));
      }
      std::wstring active;
      std::vector<std::wstring> flags;
      if (change == e_PlayChoice) {
        AddLoaded(game, script, active, flags);
        AddLeavePlay(game, script);
      } else {
        script.Wait(30);
      }
      script.Add(MenuSettled(game));
      if (change != e_PlayChoice)
        AddLoaded(game, script, active, flags);
      script.Do([&game] { game.GetGameState()->SaveGameState(); });
      ClickMenu(game, script, L"Exit");
      EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
      tsr::PlayerManager::Instance().RemoveSink(failing);
      EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";

      const bool deleted = change == e_Delete;
      EXPECT_EQ(deleted ? L"Default" : L"Bruno", active);
      EXPECT_EQ(deleted ? std::vector<std::wstring>() : std::vector<std::wstring>{L"Bruno"}, flags)
          << "the active player's own game is loaded";
      // Every saved game of another player is as it was; a deleted Alice's
      // went with her, and Bruno's newest is his own game.
      const std::map<std::string, std::string> now = SavedGames();
      ASSERT_FALSE(bruno.empty());
      for (const auto& [path, bytes] : saved) {
        if (change != e_Switch && path.compare(0, alice.size(), alice) == 0) {
          EXPECT_EQ(0u, now.count(path)) << path;
        } else if (deleted || path.compare(0, bruno.size(), bruno) != 0) {
          EXPECT_EQ(bytes, now.count(path) ? now.at(path) : "") << path;
        }
      }
      const std::string newest = now.count(bruno + "/delve.dat") ? now.at(bruno + "/delve.dat") : "";
      const std::size_t flagsAt = newest.find("<StateFlags>");
      const std::string stored =
          flagsAt == std::string::npos ? "" : newest.substr(flagsAt, newest.find("</StateFlags>") - flagsAt);
      EXPECT_NE(std::string::npos, stored.find("Bruno")) << stored;
      EXPECT_EQ(std::string::npos, stored.find("Alice")) << stored;
      EXPECT_EQ(std::string::npos, stored.find("Cleo")) << stored;
      const std::string log = MainLog();
      if (deleted) {
        EXPECT_TRUE(reported) << "the listener's failure is reported in its words";
      } else {
        EXPECT_NE(std::string::npos,
                  log.find("Message box \"Attention\": The player was changed, but what follows a "
                           "change of player failed.\n\nA listener failed.\n"))
            << log;
      }
      EXPECT_EQ(std::string::npos, log.find("could not be changed")) << log;
    }
  }
}

// A stored full-screen choice that the display cannot give does not keep
// the menu from hearing of the switch: the chosen player's game is loaded.
TEST_F(PlayerSwitchTest, ASwitchToAPlayerWhoseStoredModeTheDisplayLacksLoadsHisGame) {
  ASSERT_NO_FATAL_FAILURE(MakeThreePlayers());
  Restore();
  const std::map<std::string, std::string> saved = SavedGames();
  std::string bruno;
  Script script;
  DrivenGame game(script);
  AddStart(game, script, false);
  script.Add(MenuSettled(game));
  // What a player stores after playing full screen at 1024x768.
  script.Do([&bruno] {
    bruno = Folder(L"Bruno");
    tsr::PlayerDataWriter writer(Named(L"Bruno")->DataStorage(), L"framework");
    writer.Xml().Set(L"Fullscreen", true);
    writer.Xml().SetString(L"VideoMode", L"1024x768x32", false);
    writer.Save();
  });
  ClickMenu(game, script, L"ChangePlayer");
  AddChooseBruno(game, script);
  script.Wait(30);
  script.Add(MenuSettled(game));
  std::wstring active;
  std::vector<std::wstring> flags;
  AddLoaded(game, script, active, flags);
  script.Do([&game] { game.GetGameState()->SaveGameState(); });
  ClickMenu(game, script, L"Exit");
  EXPECT_EQ(tsr::e_FunctionExitResult_None, Run(game));
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(L"Bruno", active);
  EXPECT_EQ(std::vector<std::wstring>{L"Bruno"}, flags) << "Bruno's own game is loaded";
  const std::map<std::string, std::string> now = SavedGames();
  ASSERT_FALSE(bruno.empty());
  for (const auto& [path, bytes] : saved) {
    if (path.compare(0, bruno.size(), bruno) != 0) {
      EXPECT_EQ(bytes, now.at(path)) << path;
    }
  }
  EXPECT_NE(std::string::npos, now.at(bruno + "/delve.dat").find("<StateFlags>Bruno</StateFlags>"));
  EXPECT_EQ(std::string::npos, MainLog().find("could not be changed"));
}

} // namespace
