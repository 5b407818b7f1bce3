#include "DelveCore/Game/GameStateTestSupport.h"
#include "Support/FailingFolderSync.h"
#include "Support/FaultyFileSystem.h"
#include "Support/RecordedFileOperations.h"
#include "Support/UnsearchableFolder.h"

#include <DelveCore/Game/UnreadSaveQuestion.h>
#include <DelveCore/Location/LocationGameState.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/Guid.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using DelveCore::GameState;
using mwtest::FaultyFileSystem;
using statetest::LocationDesc;
using tsr::RefCounterPtr;

namespace {

const std::vector<LocationDesc> c_Locations = {
    {"a", {{"pa1", "b", false}}},
    {"b", {{"pb1", "a"}}},
};

class SavedGameTest : public statetest::GameStateFixture {
protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    WriteLocations(c_Locations, "a");
    WriteLevels("a", {"a_1"});
    state = MakeState();
  }
  void TearDown() override {
    state = nullptr;
    GameStateFixture::TearDown();
  }

  bool Exists(const wchar_t* name) const { return tsr::ActivePlayerDataStorage().IsExist(name); }
  std::vector<std::string> Existing() const {
    std::vector<std::string> names;
    for (const wchar_t* name : GameState::c_Documents) {
      if (Exists(name))
        names.push_back(tsr::CharConv::WToU8(name));
    }
    return names;
  }
  double SavedTime(const wchar_t* name) const {
    RefCounterPtr<tsr::XmlNode> root;
    tsr::ActivePlayerDataStorage().Load(name, root);
    return root->Get<double>(L"GameTime", -1.0);
  }
  // A saved game document from its elements.
  void PutSavedGame(const wchar_t* name, const std::string& elements) {
    const std::string path = SavedGamePath(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, "<GameState>" + elements + "</GameState>");
  }

  // Three generations saved at game times 1, 2 and 3.
  void SaveThree() {
    for (int save = 0; save < 3; ++save) {
      state->AddGameTime(1);
      state->SaveGameState();
    }
  }
  std::vector<std::string> Contents() const {
    std::vector<std::string> contents;
    for (const wchar_t* name : GameState::c_Documents)
      contents.push_back(mwtest::ReadFile(SavedGamePath(name)));
    return contents;
  }
  // Every file below the folder and its bytes, by path from the folder.
  static std::map<std::string, std::string> Files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file())
        files[entry.path().lexically_relative(folder).string()] = mwtest::ReadFile(entry.path().string());
    }
    return files;
  }
  // The paths whose bytes differ, or that only one of the two holds.
  static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
    std::set<std::string> paths;
    for (const auto* files : {&before, &after})
      for (const auto& file : *files)
        paths.insert(file.first);
    std::vector<std::string> changed;
    for (const std::string& path : paths) {
      const auto was = before.find(path), is = after.find(path);
      if (was == before.end() || is == after.end() || was->second != is->second)
        changed.push_back(path);
    }
    return changed;
  }
  static std::string Notices() {
    std::string all;
    for (const std::wstring& text : tsr::PlayerNotices::Instance().Take())
      all += tsr::CharConv::WToU8(text) + "|";
    return all;
  }

  RefCounterPtr<GameState> state;
};

TEST_F(SavedGameTest, SavesRotateThroughThreeDocuments) {
  EXPECT_FALSE(state->WasGamePlayed());
  const std::vector<std::vector<std::string>> after = {
      {"delve"}, {"delve", "atquit"}, {"delve", "atquit", "auto"}, {"delve", "atquit", "auto"}};
  for (std::size_t save = 0; save < after.size(); ++save) {
    state->AddGameTime(1);
    state->SaveGameState();
    EXPECT_EQ(after[save], Existing()) << save;
    EXPECT_EQ(state->GetGameTime(), state->GetGameSaveTime());
  }
  // The first save (time 1) is gone.
  EXPECT_EQ(4.0, SavedTime(L"delve"));
  EXPECT_EQ(3.0, SavedTime(L"atquit"));
  EXPECT_EQ(2.0, SavedTime(L"auto"));
  EXPECT_TRUE(state->WasGamePlayed());
}

// A save is a record of the log; standard output stays the player's.
TEST_F(SavedGameTest, ASaveIsLoggedNotWrittenToStandardOutput) {
  state->AddGameTime(2);
  testing::internal::CaptureStdout();
  state->SaveGameState();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string::npos, output.find("Game state saved")) << output;
  EXPECT_TRUE(mwtest::Contains(ReadLog(), "Game state saved: 2")) << ReadLog();
}

TEST_F(SavedGameTest, LoadTakesTheNewestDocumentAndOnlyAutoWhenAlone) {
  state->AddGameTime(5);
  state->SaveGameState();
  state->AddGameTime(5);
  state->SaveGameState();
  state->RestartGame();
  state->LoadGameState();
  EXPECT_EQ(10.0, state->GetGameTime());

  tsr::ActivePlayerDataStorage().Remove(L"delve");
  tsr::ActivePlayerDataStorage().Rename(L"atquit", L"auto");
  ASSERT_EQ(std::vector<std::string>{"auto"}, Existing());
  state->LoadGameState();
  EXPECT_EQ(5.0, state->GetGameTime());
  EXPECT_EQ(5.0, state->GetGameSaveTime());
}

TEST_F(SavedGameTest, StateRoundTripsThroughASave) {
  state->SetStateFlag(L"b", true);
  state->SetStateFlag(L"a", true);
  state->SetStateFlag(L"c", true);
  state->SetHintTankWaterLevel(0.25f, false);
  state->SetNextLevel(L"ghost-world", L"b");
  state->SetNextLevelHint(L"hints/b");
  state->SetCurrentLocation(L"b");
  Passage(*state, L"a", L"pa1").SetPassageOpen(true, true);
  parts->items = L"rope,hook";
  RefCounterPtr<tsr::XmlNode> puzzle;
  tsr::XmlFactory::CreateNewRoot(L"puzzle", puzzle);
  puzzle->SetString(L"Pieces", L"3,1,2", false);
  state->SetMinigameState(L"puzzle", *puzzle);
  state->AddGameTime(12.5f);
  state->SaveGameState();
  EXPECT_FALSE(state->IsSaveDue());

  RefCounterPtr<tsr::XmlNode> root;
  tsr::ActivePlayerDataStorage().Load(L"delve", root);
  EXPECT_EQ(L"a,b,c", root->GetString(L"StateFlags", L""));
  EXPECT_EQ(L"b", root->GetString(L"CurrentLocation", L""));

  state->RestartGame();
  EXPECT_TRUE(Passage(*state, L"b", L"pb1").IsPassageOpen());
  EXPECT_FALSE(Passage(*state, L"a", L"pa1").IsPassageOpenFlag());
  parts->calls.clear();
  state->LoadGameState();
  EXPECT_EQ((std::set<std::wstring>{L"a", L"b", L"c"}), state->GetStateFlags());
  EXPECT_EQ(0.25f, state->GetHintTankWaterLevel());
  std::wstring world, location;
  state->GetNextLevel(&world, &location);
  EXPECT_EQ(L"ghost-world", world);
  EXPECT_EQ(L"b", location);
  EXPECT_EQ(L"hints/b", state->GetNextLevelHint());
  EXPECT_EQ(L"b", state->GetCurrentLocation()->GetName());
  EXPECT_TRUE(Passage(*state, L"a", L"pa1").IsPassageOpenFlag());
  EXPECT_EQ(L"rope,hook", parts->items);
  EXPECT_EQ((std::vector<std::string>{"inventory", "trophies", "equipment"}), parts->calls);
  RefCounterPtr<const tsr::XmlNode> loaded;
  ASSERT_TRUE(state->GetMinigameState(L"puzzle", loaded));
  EXPECT_EQ(L"3,1,2", loaded->GetString(L"Pieces", L""));
  EXPECT_FALSE(state->GetMinigameState(L"other", loaded));
  EXPECT_EQ(12.5, state->GetGameTime());
  EXPECT_EQ(12.5, state->GetGameSaveTime());
  EXPECT_FALSE(state->IsSaveDue());
}

TEST_F(SavedGameTest, MissingAndOddValuesReadSafely) {
  struct Case {
    const char* what;
    std::string elements;
    float hintTank;
    double gameTime;
    std::set<std::wstring> flags;
    std::wstring current;
  };
  const Case cases[] = {
      {"nothing at all", "", 1.0f, 0.0, {}, L"a"},
      {"spaces around the flags", "<StateFlags> b , a ,c </StateFlags>", 1.0f, 0.0, {L"a", L"b", L"c"}, L"a"},
      {"a trailing comma adds nothing", "<StateFlags>a,</StateFlags>", 1.0f, 0.0, {L"a"}, L"a"},
      {"hint tank above full", "<HintTankWaterLevel>5</HintTankWaterLevel>", 1.0f, 0.0, {}, L"a"},
      {"hint tank below empty", "<HintTankWaterLevel>-2</HintTankWaterLevel>", 0.0f, 0.0, {}, L"a"},
      {"hint tank not a number", "<HintTankWaterLevel>nan</HintTankWaterLevel>", 1.0f, 0.0, {}, L"a"},
      {"negative game time", "<GameTime>-30</GameTime>", 1.0f, 0.0, {}, L"a"},
      {"endless game time", "<GameTime>inf</GameTime>", 1.0f, 0.0, {}, L"a"},
      {"empty current location",
       "<CurrentLocation></CurrentLocation><GameTime>7</GameTime>",
       1.0f,
       7.0,
       {},
       L"a"},
      {"unknown current location", "<CurrentLocation>cellar</CurrentLocation>", 1.0f, 0.0, {}, L"a"},
      {"known current location", "<CurrentLocation>b</CurrentLocation>", 1.0f, 0.0, {}, L"b"},
  };
  for (const Case& c : cases) {
    PutSavedGame(L"delve", c.elements);
    state->AddGameTime(100);
    state->SetHintTankWaterLevel(0.5f, false);
    parts->calls.clear();
    state->LoadGameState();
    EXPECT_EQ(c.hintTank, state->GetHintTankWaterLevel()) << c.what;
    EXPECT_EQ(c.gameTime, state->GetGameTime()) << c.what;
    EXPECT_EQ(c.gameTime, state->GetGameSaveTime()) << c.what;
    EXPECT_EQ(c.flags, state->GetStateFlags()) << c.what;
    ASSERT_TRUE(state->HasCurrentLocation()) << c.what;
    EXPECT_EQ(c.current, state->GetCurrentLocation()->GetName()) << c.what;
    EXPECT_EQ((std::vector<std::string>{"inventory none", "trophies none", "equipment none"}), parts->calls)
        << c.what;
    EXPECT_FALSE(Exists(L"delve.bad")) << c.what;
  }
  EXPECT_TRUE(mwtest::Contains(ReadLog(), "the location 'cellar' does not exist"));
}

TEST_F(SavedGameTest, UnknownLevelAndNextLocationNamesAreDropped) {
  PutSavedGame(
      L"delve",
      "<Loc_a><CurrentLevel>a_9</CurrentLevel></Loc_a><NextLevelLocation>cellar</NextLevelLocation>");
  state->LoadGameState();
  EXPECT_TRUE(state->GetLocationManager().FindLocation(L"a")->GameState().GetCurrentLevel().empty());
  std::wstring location = L"x";
  state->GetNextLevel(nullptr, &location);
  EXPECT_TRUE(location.empty());
}

// A game whose level list is missing or a folder has no levels; its saves
// keep the level states of the saved game as they were read, save after
// save, and with the list back they are the game's again.
TEST_F(SavedGameTest, SavesOverAGameWithoutItsLevelListKeepTheLevelStates) {
  const std::string levels = m_temp.File("data/GameData/xml/levels.xml");
  const std::string listed = mwtest::ReadFile(levels);
  for (const char* what : {"missing", "folder"}) {
    SCOPED_TRACE(what);
    for (const wchar_t* name : GameState::c_Documents)
      std::filesystem::remove(SavedGamePath(name));
    PutSavedGame(L"delve", "<Loc_a><CurrentLevel>a_1</CurrentLevel><CurrentGhostWorldLevel>a_9"
                           "</CurrentGhostWorldLevel><LevelStates><Level><LevelName>a_1</LevelName>"
                           "<ScriptCheckpoint>4</ScriptCheckpoint><SearchTasks>0,2</SearchTasks></Level>"
                           "</LevelStates></Loc_a>");
    std::filesystem::remove(levels);
    if (std::string(what) == "folder")
      std::filesystem::create_directory(levels);
    state = MakeState();
    state->LoadGameState();
    DelveCore::LocationGameState& a = state->GetLocationManager().FindLocation(L"a")->GameState();
    EXPECT_TRUE(a.GetCurrentLevel().empty()) << "the game has no such level";
    for (int save = 0; save < 2; ++save) {
      state->AddGameTime(1);
      state->SaveGameState();
    }
    RefCounterPtr<tsr::XmlNode> root;
    tsr::ActivePlayerDataStorage().Load(L"delve", root);
    EXPECT_EQ(L"a_1", root->GetString(L"Loc_a/CurrentLevel", L""));
    EXPECT_EQ(L"a_9", root->GetString(L"Loc_a/CurrentGhostWorldLevel", L""));
    EXPECT_EQ(L"a_1", root->GetString(L"Loc_a/LevelStates/Level/LevelName", L""));
    EXPECT_EQ(4, root->Get<int>(L"Loc_a/LevelStates/Level/ScriptCheckpoint", 0));
    EXPECT_EQ(L"0,2", root->GetString(L"Loc_a/LevelStates/Level/SearchTasks", L""));

    std::filesystem::remove(levels);
    mwtest::WriteFile(levels, listed);
    state = MakeState();
    state->LoadGameState();
    DelveCore::LocationGameState& back = state->GetLocationManager().FindLocation(L"a")->GameState();
    EXPECT_EQ(L"a_1", back.GetCurrentLevel());
    EXPECT_EQ(4, back.LevelState().GetScriptCheckpoint());
  }
}

// What a game without its level list sets aside belongs to that game only: a
// level set in its place ends the current one kept, and a new game or
// another player's game, saved while the list is still unreadable, holds
// none of it.
TEST_F(SavedGameTest, LevelStatesSetAsideStayWithTheGameTheyWereReadFrom) {
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  std::filesystem::remove(m_temp.File("data/GameData/xml/levels.xml"));
  const RefCounterPtr<tsr::Player> first = players.GetActivePlayer();
  const auto kept = [this] {
    return state->GetLocationManager().FindLocation(L"a")->GameState().Data().kept;
  };
  const auto loadFirst = [&] {
    players.SetActivePlayer(*first);
    PutSavedGame(L"delve", "<Loc_a><CurrentLevel>a_1</CurrentLevel><CurrentGhostWorldLevel>a_9"
                           "</CurrentGhostWorldLevel><LevelStates><Level><LevelName>a_1</LevelName>"
                           "<ScriptCheckpoint>4</ScriptCheckpoint></Level></LevelStates></Loc_a>");
    state = MakeState();
    state->LoadGameState();
    ASSERT_EQ(L"a_1", kept().currentLevel);
    ASSERT_EQ(L"a_9", kept().currentGhostWorldLevel);
    ASSERT_EQ(1u, kept().levelStates.size());
  };

  loadFirst();
  DelveCore::LocationGameState& a = state->GetLocationManager().FindLocation(L"a")->GameState();
  a.SetCurrentLevel(false, L"a_2");
  EXPECT_EQ(L"", kept().currentLevel) << "another level set";
  EXPECT_EQ(L"a_9", kept().currentGhostWorldLevel);
  a.SetCurrentLevel(true, L"a_8");
  EXPECT_EQ(L"", kept().currentGhostWorldLevel) << "another ghost-world level set";
  EXPECT_EQ(1u, kept().levelStates.size()) << "the states of other levels stay aside";

  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a new game", [&] { state->RestartGame(); }},
      {"another player's game loaded",
       [&] {
         RefCounterPtr<tsr::Player> other;
         players.CreateNewPlayer(L"Other", other);
         players.SetActivePlayer(*other);
         PutSavedGame(L"delve", "<Loc_a><GhostWorld>false</GhostWorld></Loc_a>");
         state->LoadGameState();
         ASSERT_EQ(other->GetId(), state->GetOwner()->GetId());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loadFirst();
    c.change();
    EXPECT_TRUE(kept().currentLevel.empty() && kept().currentGhostWorldLevel.empty() &&
                kept().levelStates.empty());
    state->AddGameTime(1);
    ASSERT_TRUE(state->TrySaveGameState());
    RefCounterPtr<tsr::XmlNode> root;
    tsr::ActivePlayerDataStorage().Load(L"delve", root);
    EXPECT_EQ(L"", root->GetString(L"Loc_a/CurrentLevel", L""));
    EXPECT_EQ(L"", root->GetString(L"Loc_a/CurrentGhostWorldLevel", L""));
    EXPECT_EQ(L"", root->GetString(L"Loc_a/LevelStates/Level/LevelName", L""));
  }
}

TEST_F(SavedGameTest, DamagedDocumentsAreSetAsideAndTheNextOlderLoads) {
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> damage;
  } cases[] = {
      {"truncated", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
      {"garbled",
       [](const std::string& text) {
         std::string out = text;
         for (std::size_t i = 0; i < out.size(); i += 7)
           out[i] = static_cast<char>(out[i] ^ 0x5a);
         return out;
       }},
      {"not a saved game", [](const std::string&) { return std::string("<Other/>"); }},
      {"a level without its name",
       [](const std::string&) {
         return std::string("<GameState><Loc_a><LevelStates><Level/></LevelStates></Loc_a></GameState>");
       }},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    std::filesystem::remove(SavedGamePath(L"delve") + ".bad");
    state->AddGameTime(1);
    state->SaveGameState();
    state->AddGameTime(1);
    state->SaveGameState();
    const std::string delve = SavedGamePath(L"delve");
    const std::string original = mwtest::ReadFile(delve);
    mwtest::WriteFile(delve, c.damage(original));
    state->LoadGameState();
    EXPECT_EQ(1.0, state->GetGameTime()) << c.what;
    EXPECT_EQ(c.damage(original), mwtest::ReadFile(delve + ".bad")) << c.what;
    EXPECT_FALSE(Exists(L"delve")) << c.what;
    EXPECT_TRUE(Exists(L"atquit")) << c.what;
    // The next save never touches the damaged file.
    state->SaveGameState();
    EXPECT_EQ(c.damage(original), mwtest::ReadFile(delve + ".bad")) << c.what;
  }
  EXPECT_TRUE(mwtest::Contains(ReadLog(), "was moved to"));
}

TEST_F(SavedGameTest, WithEveryDocumentDamagedTheGameRestartsAndKeepsThem) {
  for (int save = 0; save < 3; ++save) {
    state->AddGameTime(1);
    state->SaveGameState();
  }
  for (const wchar_t* name : GameState::c_Documents)
    mwtest::WriteFile(SavedGamePath(name), "<GameState><Flags");
  state->SetCurrentLocation(L"b");
  state->LoadGameState();
  EXPECT_EQ(L"a", state->GetCurrentLocation()->GetName());
  EXPECT_EQ(-1000.0, state->GetGameSaveTime());
  for (const wchar_t* name : GameState::c_Documents) {
    EXPECT_EQ("<GameState><Flags", mwtest::ReadFile(SavedGamePath(name) + ".bad"));
    EXPECT_FALSE(Exists(name));
  }
  // A second damaged "delve" keeps the first one too.
  mwtest::WriteFile(SavedGamePath(L"delve"), "garbage");
  state->LoadGameState();
  EXPECT_EQ("garbage", mwtest::ReadFile(SavedGamePath(L"delve") + ".1.bad"));
  EXPECT_EQ("<GameState><Flags", mwtest::ReadFile(SavedGamePath(L"delve") + ".bad"));
}

// Only a document read whole that does not parse is damaged. One that cannot
// be read now stays where it is: the next older one serves this run, and the
// next run reads it again. The player is told either way.
TEST_F(SavedGameTest, ReadErrorsLeaveTheDocumentAndDamageSetsItAside) {
  const struct {
    const char* what;
    int error; // 0: the file is cut short
    const char* told;
  } cases[] = {
      {"no permission", EACCES, "Permission denied"},
      {"input/output error", EIO, "Input/output error"},
      {"truncated", 0, "Errors/DocumentDamaged?\n\n?Errors/File? delve.dat"},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    std::filesystem::remove(SavedGamePath(L"delve") + ".bad");
    SaveThree();
    const std::string delve = mwtest::ReadFile(SavedGamePath(L"delve"));
    FaultyFileSystem disk;
    if (c.error)
      disk.Fail(FaultyFileSystem::e_Read, "delve.dat", c.error);
    else
      mwtest::WriteFile(SavedGamePath(L"delve"), delve.substr(0, delve.size() - 5));
    state->LoadGameState();
    EXPECT_EQ(2.0, state->GetGameTime()) << c.what;
    const std::string told = Notices();
    EXPECT_TRUE(mwtest::Contains(told, c.told)) << c.what;
    EXPECT_EQ(c.error != 0, state->IsNewerSaveUnread()) << c.what;
    EXPECT_EQ(c.error != 0, Exists(L"delve")) << c.what;
    EXPECT_EQ(c.error == 0, mwtest::FileExists(SavedGamePath(L"delve") + ".bad")) << c.what;
    // The unread newest one is never saved over; with the damaged one set
    // aside, saving goes on from the older one.
    state->AddGameTime(1);
    state->SaveGameState();
    state->SaveGameState();
    disk.Clear();
    EXPECT_EQ(3.0, SavedTime(L"delve")) << c.what;
    EXPECT_EQ(c.error ? 2.0 : 3.0, SavedTime(L"atquit")) << c.what;
    state->LoadGameState();
    EXPECT_EQ(3.0, state->GetGameTime()) << c.what;
  }
}

// With nothing readable the game starts anew in memory but saves nothing
// until a saved game loads: the unread ones are never pushed out.
TEST_F(SavedGameTest, WithNoSavedGameReadableNothingIsSavedOverThem) {
  SaveThree();
  const std::vector<std::string> before = Contents();
  FaultyFileSystem disk;
  disk.Fail(FaultyFileSystem::e_Read, ".dat", EIO);
  state->LoadGameState();
  EXPECT_EQ(0.0, state->GetGameTime());
  state->AddGameTime(5);
  state->SaveGameState();
  EXPECT_EQ(before, Contents());
  EXPECT_TRUE(mwtest::Contains(Notices(), "Errors/GameStateUnreadable"));
  disk.Clear();
  state->LoadGameState();
  EXPECT_EQ(3.0, state->GetGameTime());
}

// Nothing saved while a newer document cannot be read pushes it out of the
// rotation (the staged one included); an older one that cannot be read is
// no reason to stop saving.
TEST_F(SavedGameTest, AnUnreadNewerDocumentStopsSavingUntilItReads) {
  const struct {
    const char* unread;
    double loaded;
    bool saving;
    double newest; // loaded once it reads
  } cases[] = {
      {"delve-new.dat", 3.0, false, 4.0},
      {"delve.dat", 3.0, false, 4.0},
      {"atquit.dat", 4.0, true, 5.0},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    SaveThree();
    PutSavedGame(GameState::c_Staged, "<GameTime>4</GameTime>");
    const bool staged = std::string(c.unread) == "delve-new.dat";
    if (!staged)
      state->LoadGameState(); // "delve" holds 4 now
    Notices();
    const std::vector<std::string> before = Contents();
    FaultyFileSystem disk;
    disk.Fail(FaultyFileSystem::e_Read, c.unread, EIO);
    state->LoadGameState();
    EXPECT_EQ(c.loaded, state->GetGameTime()) << c.unread;
    EXPECT_EQ(!c.saving, state->IsNewerSaveUnread()) << c.unread;
    EXPECT_EQ(!c.saving, state->IsSavingOff()) << c.unread;
    state->AddGameTime(1);
    EXPECT_TRUE(state->TrySaveGameState()) << c.unread;
    disk.Clear();
    EXPECT_EQ(c.saving, before != Contents()) << c.unread;
    EXPECT_EQ(staged, Exists(GameState::c_Staged)) << c.unread;
    state->LoadGameState();
    EXPECT_EQ(c.newest, state->GetGameTime()) << c.unread;
  }
}

// A player folder that cannot be searched holds saved games out of reach, not
// none: the player is told, the game starts anew in memory, and nothing is
// written over them until they read again.
TEST_F(SavedGameTest, AFolderThatCannotBeSearchedIsNoEmptyOne) {
  SaveThree();
  const std::vector<std::string> before = Contents();
  {
    const std::filesystem::path path = std::filesystem::path(SavedGamePath(L"delve")).parent_path();
    const mwtest::UnsearchableFolder folder(path.string());
    state->LoadGameState();
    EXPECT_EQ(0.0, state->GetGameTime());
    EXPECT_TRUE(state->IsSavingOff());
    // The folder is named, not a file that it may not even hold.
    const std::string told = Notices();
    EXPECT_TRUE(
        mwtest::Contains(told, "?Errors/Folder? " + path.filename().string() + " (Permission denied)"))
        << told;
    EXPECT_FALSE(mwtest::Contains(told, ".dat")) << told;
    EXPECT_TRUE(mwtest::Contains(told, "Errors/GameStateUnreadable")) << told;
    state->AddGameTime(5);
    state->SaveGameState();
  }
  EXPECT_EQ(before, Contents());
  state->LoadGameState();
  EXPECT_EQ(3.0, state->GetGameTime());
  EXPECT_FALSE(state->IsSavingOff());
}

// A newest saved game that never reads again is no dead end: the player may
// set it aside, under a name no load takes, and save from the older game on.
TEST_F(SavedGameTest, AnUnreadNewerDocumentSetAsideLetsSavingGoOn) {
  const struct {
    const char* unread;
    const wchar_t* name;
    double loaded;
  } cases[] = {
      {"delve-new.dat", GameState::c_Staged, 3.0},
      {"delve.dat", L"delve", 2.0},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    SaveThree();
    if (c.name == GameState::c_Staged)
      PutSavedGame(GameState::c_Staged, "<GameTime>4</GameTime>");
    const std::string unread = mwtest::ReadFile(SavedGamePath(c.name));
    FaultyFileSystem disk;
    disk.Fail(FaultyFileSystem::e_Read, c.unread, EIO);
    state->LoadGameState();
    ASSERT_EQ(c.loaded, state->GetGameTime()) << c.unread;
    ASSERT_TRUE(state->IsNewerSaveUnread()) << c.unread;
    state->SetUnreadSavesAside();
    EXPECT_FALSE(state->IsSavingOff()) << c.unread;
    EXPECT_FALSE(Exists(c.name)) << c.unread;
    EXPECT_EQ(unread, mwtest::ReadFile(SavedGamePath(c.name) + ".unread")) << c.unread;
    state->AddGameTime(10);
    EXPECT_TRUE(state->TrySaveGameState()) << c.unread;
    disk.Clear();
    state->RestartGame();
    state->LoadGameState();
    EXPECT_EQ(c.loaded + 10, state->GetGameTime()) << c.unread;
    EXPECT_FALSE(state->IsSavingOff()) << c.unread;
    EXPECT_EQ(unread, mwtest::ReadFile(SavedGamePath(c.name) + ".unread")) << c.unread;
    std::filesystem::remove(SavedGamePath(c.name) + ".unread");
  }
}

// After a load that went back to an older game the player is asked whether
// to wait for the newest one or to go on; at quit, while nothing is saved,
// again. Going on at quit saves the game played.
TEST_F(SavedGameTest, ThePlayerChoosesToWaitForAnUnreadSaveOrToGoOn) {
  using Question = DelveCore::UnreadSaveQuestion;
  SaveThree();
  FaultyFileSystem disk;
  disk.Fail(FaultyFileSystem::e_Read, "delve.dat", EIO);
  state->LoadGameState();
  Question loaded(*state, Question::e_Moment_Loaded);
  Question quit(*state, Question::e_Moment_Quit);
  ASSERT_TRUE(loaded.IsDue());
  const tsr::MessageDefinition asked = loaded.GetMessage();
  EXPECT_EQ((std::vector<tsr::e_MessageButton>{tsr::e_MessageButton_No, tsr::e_MessageButton_Yes}),
            asked.buttons);
  EXPECT_TRUE(mwtest::Contains(tsr::CharConv::WToU8(asked.text), "Errors/GameStateNewerUnread"));
  EXPECT_TRUE(
      mwtest::Contains(tsr::CharConv::WToU8(asked.captions.at(tsr::e_MessageButton_No)), "Common/Wait"));
  EXPECT_TRUE(
      mwtest::Contains(tsr::CharConv::WToU8(asked.captions.at(tsr::e_MessageButton_Yes)), "Common/GoOn"));
  for (const tsr::e_ModalResult wait : {tsr::mr_No, tsr::mr_Cancel})
    loaded.Answer(wait);
  EXPECT_TRUE(state->IsSavingOff());
  EXPECT_TRUE(Exists(L"delve"));

  ASSERT_TRUE(quit.IsDue());
  EXPECT_TRUE(mwtest::Contains(tsr::CharConv::WToU8(quit.GetMessage().text), "Errors/GameStateQuitUnsaved"));
  state->AddGameTime(10);
  quit.Answer(tsr::mr_Yes);
  EXPECT_FALSE(quit.IsDue());
  disk.Clear();
  EXPECT_EQ(12.0, SavedTime(L"delve"));
  EXPECT_TRUE(mwtest::FileExists(SavedGamePath(L"delve") + ".unread"));

  // With nothing to go on from, the quit only says that nothing is saved.
  disk.Fail(FaultyFileSystem::e_Read, ".dat", EIO);
  state->LoadGameState();
  EXPECT_FALSE(loaded.IsDue());
  ASSERT_TRUE(quit.IsDue());
  const tsr::MessageDefinition told = quit.GetMessage();
  EXPECT_EQ(std::vector<tsr::e_MessageButton>{tsr::e_MessageButton_OK}, told.buttons);
  EXPECT_TRUE(mwtest::Contains(tsr::CharConv::WToU8(told.text), "Errors/GameStateQuitUnread"));
  quit.Answer(tsr::mr_Yes);
  EXPECT_TRUE(state->IsSavingOff());
}

// "Go on" after a load sets the unread game aside and writes nothing else:
// the game played is saved at the next save, as any other.
TEST_F(SavedGameTest, GoingOnAfterALoadOnlySetsTheUnreadGameAside) {
  using Question = DelveCore::UnreadSaveQuestion;
  for (const wchar_t* unread : {GameState::c_Staged, L"delve"}) {
    state->ClearGame();
    SaveThree();
    if (unread == GameState::c_Staged)
      PutSavedGame(GameState::c_Staged, "<GameTime>4</GameTime>");
    const std::filesystem::path path = SavedGamePath(unread);
    const std::filesystem::path folder = path.parent_path();
    FaultyFileSystem disk;
    disk.Fail(FaultyFileSystem::e_Read, path.filename().string(), EIO);
    state->LoadGameState();
    ASSERT_TRUE(state->IsNewerSaveUnread()) << path;
    state->AddGameTime(10);
    std::map<std::string, std::string> expected = Files(folder);
    const std::string name = path.filename().string();
    expected[name + ".unread"] = expected.at(name);
    expected.erase(name);
    Question(*state, Question::e_Moment_Loaded).Answer(tsr::mr_Yes);
    disk.Clear();
    EXPECT_FALSE(state->IsSavingOff()) << path;
    EXPECT_EQ(std::vector<std::string>(), Changed(expected, Files(folder))) << path;
    Notices();
  }
}

// "Go on" at quit whose setting aside or save fails: the player reads that
// the game ends without this play, not that play goes on; after a load the
// same failure lets play go on.
TEST_F(SavedGameTest, AFailureAfterGoOnAtQuitIsToldAsTheEndOfThisPlay) {
  using Question = DelveCore::UnreadSaveQuestion;
  const struct {
    const char* what;
    Question::e_Moment moment;
    FaultyFileSystem::e_Operation operation;
    const char* path;
    const char* told;
  } cases[] = {
      {"quit, not set aside", Question::e_Moment_Quit, FaultyFileSystem::e_Move, "delve.dat",
       "Errors/GameStateQuitSave"},
      {"quit, not saved", Question::e_Moment_Quit, FaultyFileSystem::e_Write, "delve-new.dat",
       "Errors/GameStateQuitSave"},
      {"load, not set aside", Question::e_Moment_Loaded, FaultyFileSystem::e_Move, "delve.dat",
       "Errors/GameStateSave"},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    SaveThree();
    FaultyFileSystem disk;
    disk.Fail(FaultyFileSystem::e_Read, "delve.dat", EIO);
    state->LoadGameState();
    Notices();
    disk.Fail(c.operation, c.path, EROFS);
    Question(*state, c.moment).Answer(tsr::mr_Yes);
    const std::string told = Notices();
    EXPECT_TRUE(mwtest::Contains(told, c.told)) << c.what << ": " << told;
    EXPECT_TRUE(mwtest::Contains(told, "Read-only file system")) << c.what << ": " << told;
  }
}

// The end of the game removes every saved game so that a kill or a power cut
// at any moment leaves the newest one or none: never an older one to come
// back.
TEST_F(SavedGameTest, ClearingTheGameNeverBringsAnOlderOneBack) {
  SaveThree();
  PutSavedGame(GameState::c_Staged, "<GameTime>4</GameTime>");
  std::vector<std::string> newestFirst;
  for (const wchar_t* name :
       {GameState::c_Staged, GameState::c_Documents[0], GameState::c_Documents[1], GameState::c_Documents[2]})
    newestFirst.push_back(std::filesystem::canonical(SavedGamePath(name)).string());
  mwtest::RecordedFileOperations record;
  state->ClearGame();
  EXPECT_FALSE(state->WasGamePlayed());
  EXPECT_EQ("", record.Faults()) << record.Text();
  const std::set<std::set<std::string>> states =
      record.CrashStates(std::set<std::string>(newestFirst.begin(), newestFirst.end()));
  EXPECT_GE(states.size(), 5u) << record.Text();
  for (const std::set<std::string>& left : states) {
    const auto loaded = std::find_if(newestFirst.begin(), newestFirst.end(),
                                     [&](const std::string& path) { return left.count(path) != 0; });
    EXPECT_TRUE(loaded == newestFirst.end() || loaded == newestFirst.begin()) << *loaded << " is loaded\n"
                                                                              << record.Text();
  }
}

// A save is on disk whole when it returns: the player's new folder and every
// rename of the rotation are synced, nothing goes into a folder not yet synced.
TEST_F(SavedGameTest, EverySaveIsDurableWhenItReturns) {
  const std::filesystem::path folder = std::filesystem::path(SavedGamePath(L"delve")).parent_path();
  std::filesystem::remove_all(folder);
  for (int save = 0; save < 4; ++save) {
    mwtest::RecordedFileOperations record;
    state->AddGameTime(1);
    state->SaveGameState();
    EXPECT_EQ("", record.Faults()) << save << "\n" << record.Text();
    EXPECT_EQ(save == 0, record.Has(mwtest::RecordedFileOperations::e_MakeDirectory, folder.string()))
        << save << "\n"
        << record.Text();
  }
  EXPECT_EQ(4.0, SavedTime(L"delve"));
  EXPECT_EQ(2.0, SavedTime(L"auto"));
}

// A folder that refuses the move keeps the damaged "delve" where it is, and
// the older "atquit" still loads; the player learns why.
TEST_F(SavedGameTest, ADamagedDocumentThatCannotMoveStillLetsTheOlderOneLoad) {
  SaveThree();
  mwtest::WriteFile(SavedGamePath(L"delve"), "<GameState><Flags");
  FaultyFileSystem disk;
  disk.Fail(FaultyFileSystem::e_Move, "delve.dat", EROFS);
  state->LoadGameState();
  EXPECT_EQ(2.0, state->GetGameTime());
  EXPECT_TRUE(Exists(L"delve"));
  const std::string told = Notices();
  EXPECT_TRUE(mwtest::Contains(told, "Read-only file system")) << told;
  EXPECT_FALSE(mwtest::Contains(told, "Errors/GameStateLoad")) << told;
  // It stays where it is: no save rotates it away.
  EXPECT_TRUE(state->IsSavingOff());
  state->SaveGameState();
  EXPECT_EQ("<GameState><Flags", mwtest::ReadFile(SavedGamePath(L"delve")));
}

// A save that fails at the write or in the rotation leaves every generation
// as it was, and each still loads; the player is told once per cause.
TEST_F(SavedGameTest, AFailedSaveChangesNoGeneration) {
  const struct {
    const char* what;
    FaultyFileSystem::e_Operation operation;
    const char* path;
  } cases[] = {
      {"the disk is full", FaultyFileSystem::e_Write, "delve-new.dat"},
      {"the rotation fails", FaultyFileSystem::e_Move, "atquit.dat"},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    SaveThree();
    const std::vector<std::string> before = Contents();
    FaultyFileSystem disk;
    disk.Fail(c.operation, c.path, ENOSPC);
    state->AddGameTime(1);
    EXPECT_FALSE(state->TrySaveGameState()) << c.what;
    EXPECT_FALSE(state->TrySaveGameState()) << c.what;
    EXPECT_EQ(before, Contents()) << c.what;
    const std::string told = Notices();
    EXPECT_TRUE(mwtest::Contains(told, "No space left on device")) << c.what;
    EXPECT_EQ(1, std::count(told.begin(), told.end(), '|')) << c.what << told;
    for (const wchar_t* name : GameState::c_Documents) {
      RefCounterPtr<tsr::XmlNode> root;
      tsr::ActivePlayerDataStorage().Load(name, root);
    }
    disk.Clear();
    EXPECT_TRUE(state->TrySaveGameState()) << c.what;
    EXPECT_EQ(4.0, SavedTime(L"delve")) << c.what;
    EXPECT_EQ(3.0, SavedTime(L"atquit")) << c.what;
    EXPECT_EQ(2.0, SavedTime(L"auto")) << c.what;
  }
}

// A save whose new document is in place is made, even when the disk does not
// confirm it (the folder sync fails at the first rename, or at every one):
// the next start loads it. The player is told once that a power cut may undo
// it, and the game counts as saved.
TEST_F(SavedGameTest, ASaveInPlaceThatTheDiskDidNotConfirmIsMadeAndToldSo) {
  for (const bool compressed : {false, true}) {
    for (const int failing : {1, 1000}) {
      SCOPED_TRACE(std::string(compressed ? "compressed" : "plain") +
                   ", failing folder syncs: " + std::to_string(failing));
      // A player of the row's own: each folder's cause is told once a run.
      tsr::PlayerManager& players = tsr::PlayerManager::Instance();
      RefCounterPtr<tsr::Player> player;
      players.CreateNewPlayer(
          tsr::CharConv::U8ToW("Row " + std::to_string(compressed) + std::to_string(failing)), player);
      players.SetActivePlayer(*player);
      players.SetDataCompression(compressed);
      state->LoadGameState();
      SaveThree();
      const std::string folder =
          std::filesystem::path(SavedGamePath(L"delve")).parent_path().filename().string();
      {
        const mwtest::FailingFolderSync syncFails(("/" + folder).c_str(), EIO, failing);
        for (int save = 0; save < 2; ++save) {
          state->AddGameTime(1);
          EXPECT_TRUE(state->TrySaveGameState()) << save;
          EXPECT_FALSE(state->IsLastSaveFailed()) << save;
          EXPECT_EQ(state->GetGameTime(), state->GetGameSaveTime()) << save;
          // Told once a run.
          EXPECT_EQ(save == 0 ? "?Errors/GameStateNotDurable?|" : "", Notices()) << save;
        }
      }
      state->RestartGame();
      state->LoadGameState();
      EXPECT_EQ(5.0, state->GetGameTime());
      EXPECT_FALSE(Exists(GameState::c_Staged));
      EXPECT_EQ(5.0, SavedTime(L"delve"));
      EXPECT_EQ(4.0, SavedTime(L"atquit"));
      EXPECT_EQ(3.0, SavedTime(L"auto"));
    }
  }
}

// A load for another player drops the game in memory: after a failed save
// the player is told that its play since the last save is lost; with no
// failed save, or a load for the same player, there is nothing to tell.
TEST_F(SavedGameTest, APlayDroppedForAnotherPlayerAfterAFailedSaveIsTold) {
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  const struct {
    const char* what;
    bool failed;
    bool other;
    const char* told;
  } cases[] = {
      {"failed save, another player", true, true, "?Errors/GameStateSwitchLost?|"},
      {"no failed save, another player", false, true, ""},
      {"failed save, the same player", true, false, ""},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefCounterPtr<tsr::Player> first, second;
    players.CreateNewPlayer(L"First " + std::to_wstring(row), first);
    players.CreateNewPlayer(L"Second " + std::to_wstring(row++), second);
    players.SetActivePlayer(*first);
    state->LoadGameState();
    state->AddGameTime(1);
    ASSERT_TRUE(state->TrySaveGameState());
    state->AddGameTime(1);
    if (c.failed) {
      FaultyFileSystem disk;
      disk.Fail(FaultyFileSystem::e_Write, "delve-new.dat", ENOSPC);
      ASSERT_FALSE(state->TrySaveGameState());
    }
    Notices();
    if (c.other)
      players.SetActivePlayer(*second);
    state->LoadGameState();
    EXPECT_EQ(c.told, Notices());
    EXPECT_FALSE(state->IsLastSaveFailed());
  }
}

// A save stopped after its new document was written (in the rotation or at
// the last rename, as by a kill there) leaves the newest game staged: the
// next start loads it and finishes the rotation before anything is saved,
// and clearing the game removes it too.
TEST_F(SavedGameTest, ASaveStoppedAfterItsWriteIsTheOneLoaded) {
  const struct {
    const char* what;
    const char* path;
    std::vector<std::string> left;
  } cases[] = {
      {"at the rotation's first move", "atquit.dat", {"delve", "atquit", "auto"}},
      {"at its second move", "delve.dat", {"delve", "auto"}},
      {"at the last rename", "delve-new.dat", {"atquit", "auto"}},
  };
  for (const auto& c : cases) {
    state->ClearGame();
    SaveThree();
    FaultyFileSystem disk;
    disk.Fail(FaultyFileSystem::e_Move, c.path, EIO);
    state->AddGameTime(1);
    EXPECT_FALSE(state->TrySaveGameState()) << c.what;
    Notices();
    disk.Clear();
    ASSERT_EQ(c.left, Existing()) << c.what;
    ASSERT_TRUE(Exists(GameState::c_Staged)) << c.what;
    state->RestartGame();
    state->LoadGameState();
    EXPECT_EQ(4.0, state->GetGameTime()) << c.what;
    EXPECT_TRUE(state->WasGamePlayed()) << c.what;
    // The load finished the rotation: the generation resumed from is in it.
    EXPECT_FALSE(Exists(GameState::c_Staged)) << c.what;
    EXPECT_EQ(4.0, SavedTime(L"delve")) << c.what;
    EXPECT_EQ(3.0, SavedTime(L"atquit")) << c.what;
    EXPECT_EQ(2.0, SavedTime(L"auto")) << c.what;
    state->AddGameTime(1);
    state->SaveGameState();
    EXPECT_FALSE(Exists(GameState::c_Staged)) << c.what;
    EXPECT_EQ(5.0, SavedTime(L"delve")) << c.what;
    EXPECT_EQ(4.0, SavedTime(L"atquit")) << c.what;
    EXPECT_EQ(3.0, SavedTime(L"auto")) << c.what;
  }
  state->AddGameTime(1);
  state->SaveGameState();
  FaultyFileSystem disk;
  disk.Fail(FaultyFileSystem::e_Move, "delve-new.dat", EIO);
  state->AddGameTime(1);
  EXPECT_FALSE(state->TrySaveGameState());
  disk.Clear();
  state->ClearGame();
  EXPECT_FALSE(Exists(GameState::c_Staged));
  EXPECT_FALSE(state->WasGamePlayed());
}

TEST_F(SavedGameTest, DebugModeSavesNothingAndClearingItReloads) {
  state->AddGameTime(3);
  state->SaveGameState();
  const std::string before = mwtest::ReadFile(SavedGamePath(L"delve"));
  state->SetDebugLevel(new DelveCore::LevelScript);
  state->AddGameTime(3);
  state->SetStateFlag(L"cheat", true);
  state->SaveGameState();
  EXPECT_EQ(before, mwtest::ReadFile(SavedGamePath(L"delve")));
  EXPECT_EQ(std::vector<std::string>{"delve"}, Existing());
  EXPECT_EQ(3.0, state->GetGameSaveTime());
  state->SetDebugLevel(nullptr);
  EXPECT_FALSE(state->GetStateFlag(L"cheat"));
  EXPECT_EQ(3.0, state->GetGameTime());
}

TEST_F(SavedGameTest, ClearGameRemovesEveryDocument) {
  state->ClearGame();
  state->SaveGameState();
  state->SaveGameState();
  state->ClearGame();
  EXPECT_TRUE(Existing().empty());
  EXPECT_FALSE(state->WasGamePlayed());
}

// Breaks off every change of the active player, as a listener that fails.
class FailingListener : public tsr::PlayerManagerEventSink {
public:
  void OnActivePlayerChanged(tsr::PlayerManager&, RefCounterPtr<tsr::Player>) override {
    throw tsr::Exception(L"A listener failed.");
  }
};

// A game is written only into the folder of the player it was loaded for.
// However another player became active (a change that no reload follows, one
// that a listener broke off, the owner's removal), a save, "Go on" at quit and
// the end of the game change no byte of any folder; the refusal is logged,
// and told in its own words. A load makes the game the active player's, and
// the next save goes into that player's folder.
TEST_F(SavedGameTest, AGameIsWrittenOnlyIntoTheFolderOfThePlayerItWasLoadedFor) {
  enum e_Means { e_Direct, e_Listener, e_Removed };
  enum e_Write { e_Save, e_GoOnAtQuit, e_GameOver };
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  tsr::GuidFactory& guids = tsr::GuidFactory::Instance();
  // The default player's game, which the owner's removal makes active.
  state->AddGameTime(5);
  state->SaveGameState();
  int row = 0;
  for (const e_Means means : {e_Direct, e_Listener, e_Removed}) {
    for (const e_Write write : {e_Save, e_GoOnAtQuit, e_GameOver}) {
      const std::string n = std::to_string(row++);
      SCOPED_TRACE("means " + std::to_string(means) + ", write " + std::to_string(write));
      RefCounterPtr<tsr::Player> alice, bruno;
      players.CreateNewPlayer(tsr::CharConv::U8ToW("Alice " + n), alice);
      players.CreateNewPlayer(tsr::CharConv::U8ToW("Bruno " + n), bruno);
      players.SetActivePlayer(*bruno);
      state->LoadGameState();
      state->AddGameTime(7);
      state->SaveGameState();
      // Alice's three games; for "Go on" the newest cannot be read, so that
      // one is left to set aside.
      players.SetActivePlayer(*alice);
      state->LoadGameState();
      SaveThree();
      {
        FaultyFileSystem disk;
        if (write == e_GoOnAtQuit)
          disk.Fail(FaultyFileSystem::e_Read,
                    tsr::CharConv::WToU8(alice->DataStorage().GetDataFilePath(L"delve")), EIO);
        state->LoadGameState();
      }
      const double loaded = write == e_GoOnAtQuit ? 2.0 : 3.0;
      ASSERT_EQ(loaded, state->GetGameTime());
      ASSERT_EQ(write == e_GoOnAtQuit, state->IsNewerSaveUnread());
      state->AddGameTime(1);

      if (means == e_Direct) {
        players.SetActivePlayer(*bruno);
      } else if (means == e_Listener) {
        FailingListener listener;
        players.AddSink(listener);
        try {
          players.SetActivePlayer(*bruno);
        } catch (const tsr::Exception&) {
        }
        players.RemoveSink(listener);
      } else {
        players.RemovePlayer(*alice);
      }
      const RefCounterPtr<tsr::Player> active = players.GetActivePlayer();
      ASSERT_NE(alice->GetId(), active->GetId());
      Notices();
      const std::map<std::string, std::string> before = Files(UserData());
      if (write == e_Save)
        EXPECT_FALSE(state->TrySaveGameState());
      else if (write == e_GoOnAtQuit)
        DelveCore::UnreadSaveQuestion(*state, DelveCore::UnreadSaveQuestion::e_Moment_Quit)
            .Answer(tsr::mr_Yes);
      else
        state->ClearGame();
      EXPECT_EQ(std::vector<std::string>(), Changed(before, Files(UserData())));
      EXPECT_EQ(alice->GetId(), state->GetOwner()->GetId());
      EXPECT_EQ(write == e_GameOver ? 0.0 : loaded + 1, state->GetGameTime());
      const std::string told = Notices();
      EXPECT_EQ(write == e_GameOver ? "" : "?Errors/GameStateOtherPlayer?|", told);
      const std::string log = ReadLog();
      const char* const refused = write == e_Save         ? "is not saved"
                                  : write == e_GoOnAtQuit ? "has no saved games set aside"
                                                          : "is cleared in memory only";
      EXPECT_TRUE(mwtest::Contains(log, "The game of the player 'Alice " + n + "' (" +
                                            tsr::CharConv::WToU8(guids.CreateGuidString(alice->GetId())) +
                                            ") " + refused + ": the active player is '" +
                                            tsr::CharConv::WToU8(active->GetName()) + "'"))
          << log;

      // A load for the active player: that player's game, saved into that
      // player's folder; Alice's folder keeps every byte.
      RefCounterPtr<tsr::XmlNode> newest;
      active->DataStorage().Load(L"delve", newest);
      state->LoadGameState();
      EXPECT_EQ(active->GetId(), state->GetOwner()->GetId());
      EXPECT_EQ(newest->Get<double>(L"GameTime", -1.0), state->GetGameTime());
      const std::map<std::string, std::string> others = Files(UserData());
      state->AddGameTime(1);
      EXPECT_TRUE(state->TrySaveGameState());
      EXPECT_EQ(state->GetGameTime(), SavedTime(L"delve"));
      for (const std::string& path : Changed(others, Files(UserData())))
        EXPECT_TRUE(mwtest::Contains(path, tsr::CharConv::WToU8(guids.CreateGuidString(active->GetId()))))
            << path;
    }
  }
}

TEST_F(SavedGameTest, TheItemsOfASavedGameSurviveALoadAndASave) {
  PutData("GameData/xml/inventory.xml",
          "<inventory><InventoryItems><Item><Name>rope</Name><Custom>true</Custom></Item>"
          "<Item><Name>hook</Name><Custom>true</Custom></Item></InventoryItems></inventory>");
  tsr::ResourceLoader::Instance().ClearCache();
  state = new GameState(tsr::ProgressInfo(nullptr, "test"));
  PutSavedGame(L"delve", "<Inventory><InventoryItems>rope,hook</InventoryItems></Inventory><Trophies/>");
  state->LoadGameState();
  state->SaveGameState();
  RefCounterPtr<tsr::XmlNode> root;
  tsr::ActivePlayerDataStorage().Load(L"delve", root);
  EXPECT_EQ(L"rope,hook", root->GetString(L"Inventory/InventoryItems", L""));
}

// A child process saving in a loop, killed in the middle of a write, leaves
// the newest or the previous saved game loadable: odd runs are killed by a
// file size limit (at that byte of a file), even runs by SIGKILL at a random
// moment.
TEST_F(SavedGameTest, KilledWhileSavingTheNewestOrPreviousGameLoads) {
  std::mt19937 random(5);
  state->AddGameTime(1);
  state->SaveGameState();
  const std::size_t size = mwtest::ReadFile(SavedGamePath(L"delve")).size();
  for (int run = 0; run < 20; ++run) {
    const bool byLimit = run % 2 == 1;
    const rlim_t limit = std::uniform_int_distribution<rlim_t>(1, size - 1)(random);
    const double start = state->GetGameTime();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(20);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (byLimit) {
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
      }
      for (int i = 0; i < 100000; ++i) {
        state->AddGameTime(1);
        state->SaveGameState();
      }
      _exit(0);
    }
    if (!byLimit) {
      const timespec pause{0, std::uniform_int_distribution<long>(100, 20000)(random) * 1000};
      nanosleep(&pause, nullptr);
      kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << run;
    EXPECT_EQ(byLimit ? SIGXFSZ : SIGKILL, WTERMSIG(status)) << run;
    // The newest whole document: staged when the kill came after its write.
    const wchar_t* newest = Exists(GameState::c_Staged) ? GameState::c_Staged
                            : Exists(L"delve")          ? L"delve"
                                                        : L"atquit";
    const double expected = SavedTime(newest);
    state->LoadGameState();
    EXPECT_GE(state->GetGameTime(), start) << run;
    EXPECT_EQ(expected, state->GetGameTime()) << run;
    for (const wchar_t* name : GameState::c_Documents)
      ASSERT_FALSE(mwtest::FileExists(SavedGamePath(name) + ".bad")) << run;
  }
}

} // namespace
