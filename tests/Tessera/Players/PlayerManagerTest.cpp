#include "PlayersFixture.h"
#include "Support/FailingFileOperations.h"
#include "Support/FailingFolderSync.h"
#include "Support/FaultyFileSystem.h"

#include "Nucleus/Linux/FileOperationsLinux.h"

#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerListenerFailure.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Guid.h>

#include "Support/RecordedFileOperations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>

using namespace tsr;

namespace {

const char* const c_Hero = "11111111-2222-3333-4444-555555555555";
const char* const c_Rogue = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
const char* const c_Null = "00000000-0000-0000-0000-000000000000";

std::string Entry(const std::string& id, const std::string& name) {
  return "<Player><Id>" + id + "</Id><Name>" + name + "</Name></Player>";
}

std::string Document(const std::string& players, const std::string& active) {
  return "<PlayerManager><Players>" + players + "</Players><ActivePlayer>" + active +
         "</ActivePlayer></PlayerManager>";
}

// The file system's opens (or removals) of a path ending in the name fail
// with the error number, the first `times` of them, while it lives.
class FailingCall {
public:
  FailingCall(const char* name, int error, int times, bool removal = false) : m_real(Ops()) {
    s_name = name;
    s_error = error;
    s_left = times;
    s_real = m_real;
    if (removal)
      Ops().Unlink = &Unlink;
    else
      Ops().Open = &Open;
  }
  ~FailingCall() { Ops() = m_real; }
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

private:
  static impl::FileOperationsLinux& Ops() { return impl::FileOperationsLinux::Current(); }
  static bool Fails(const char* path) {
    const std::string text = path;
    if (s_left <= 0 || text.size() < s_name.size() ||
        text.compare(text.size() - s_name.size(), s_name.size(), s_name) != 0)
      return false;
    --s_left;
    errno = s_error;
    return true;
  }
  static int Open(const char* path, int flags, mode_t mode) {
    return Fails(path) ? -1 : s_real.Open(path, flags, mode);
  }
  static int Unlink(const char* path) { return Fails(path) ? -1 : s_real.Unlink(path); }
  impl::FileOperationsLinux m_real;
  inline static std::string s_name;
  inline static int s_error = 0;
  inline static int s_left = 0;
  inline static impl::FileOperationsLinux s_real{};
};

class Events : public PlayerManagerEventSink {
public:
  void OnPlayerManagerReloaded(PlayerManager&) override { log.push_back(L"reloaded"); }
  void OnActivePlayerChanged(PlayerManager& manager, RefCounterPtr<Player> previous) override {
    log.push_back(L"active " + previous->GetName() + L" -> " + manager.GetActivePlayer()->GetName());
  }
  void OnPlayerCreated(PlayerManager&, RefCounterPtr<Player> player) override {
    log.push_back(L"created " + player->GetName());
  }
  void OnPlayerRemoved(PlayerManager&, RefCounterPtr<Player> player) override {
    log.push_back(L"removed " + player->GetName());
  }
  std::vector<std::wstring> log;
};

class PlayerManagerTest : public mwtest::PlayersFixture {
protected:
  // A new run: fresh services over the same application data.
  PlayerManager& Restart(bool log = false) {
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    DebugLog::Instance().Enable(log);
    return PlayerManager::Instance();
  }
  static std::vector<std::wstring> Names(bool includeDefault = false) {
    std::vector<RefCounterPtr<Player>> players;
    PlayerManager::Instance().GetAllPlayers(includeDefault, players);
    std::vector<std::wstring> names;
    for (const auto& player : players)
      names.push_back(player->GetName());
    return names;
  }
  static std::wstring ActiveName() { return PlayerManager::Instance().GetActivePlayer()->GetName(); }
  std::string StoredDocument() const { return mwtest::ReadFile(UserData() + "/PlayerManager.xml"); }
};

TEST_F(PlayerManagerTest, WithoutDocumentOnlyTheDefaultPlayer) {
  PlayerManager& manager = PlayerManager::Instance();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ((std::vector<std::wstring>{L"Default"}), Names(true));
  EXPECT_TRUE(manager.GetActivePlayer()->IsDefault());
  EXPECT_EQ(manager.GetDefaultPlayer(), manager.GetActivePlayer());
  EXPECT_FALSE(mwtest::FileExists(UserData()));

  RefCounterPtr<Player> hero;
  manager.CreateNewPlayer(L"Hero", hero);
  manager.RemovePlayer(*hero);
  const std::string text = StoredDocument();
  EXPECT_TRUE(mwtest::Contains(text, "<Players />") || mwtest::Contains(text, "<Players></Players>")) << text;
  EXPECT_TRUE(mwtest::Contains(text, std::string("<ActivePlayer>") + c_Null + "</ActivePlayer>")) << text;
}

TEST_F(PlayerManagerTest, CreateActivateRemoveAndRoundTrip) {
  PlayerManager& manager = PlayerManager::Instance();
  Events events;
  manager.AddSink(events);
  RefCounterPtr<mwtest::RecordingStatistics> statistics = new mwtest::RecordingStatistics;
  ApplicationStatistics::SetLogger(statistics);

  RefCounterPtr<Player> hero, rogue, mage;
  manager.CreateNewPlayer(L"  Hero ", hero);
  manager.CreateNewPlayer(L"Rogue", rogue);
  manager.CreateNewPlayer(L"Mage", mage);
  EXPECT_EQ(L"Hero", hero->GetName());
  EXPECT_TRUE(ActiveName() == L"Default") << "a new player is not activated";
  manager.SetActivePlayer(*rogue);
  manager.SetActivePlayer(*rogue);
  manager.RemovePlayer(*mage);
  EXPECT_EQ((std::vector<std::wstring>{L"created Hero", L"created Rogue", L"created Mage",
                                       L"active Default -> Rogue", L"removed Mage"}),
            events.log);
  EXPECT_EQ((std::vector<std::wstring>{L"user Default", L"user Rogue"}), statistics->calls);
  manager.RemoveSink(events);

  const Guid heroId = hero->GetId();
  const Guid rogueId = rogue->GetId();
  EXPECT_FALSE(heroId.IsNull());
  EXPECT_NE(heroId, rogueId);

  PlayerManager& again = Restart();
  EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names());
  EXPECT_EQ(L"Rogue", ActiveName());
  EXPECT_EQ(rogueId, again.GetActivePlayer()->GetId());
  RefCounterPtr<Player> found;
  ASSERT_TRUE(again.GetPlayer(L" HERO", found));
  EXPECT_EQ(heroId, found->GetId());
  ASSERT_TRUE(again.GetPlayer(Guid(), found));
  EXPECT_TRUE(found->IsDefault());
  EXPECT_FALSE(again.GetPlayer(L"Mage", found));
  EXPECT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.bad"));
}

TEST_F(PlayerManagerTest, RefusedNamesChangeNothing) {
  PlayerManager& manager = PlayerManager::Instance();
  RefCounterPtr<Player> hero;
  manager.CreateNewPlayer(L"Hero", hero);
  const std::string before = StoredDocument();
  struct Case {
    const wchar_t* name;
    const wchar_t* message;
  };
  const Case cases[] = {
      {L" hero ", L"Error creating new player. Player with specified name already exist. Name = \" hero \"."},
      {L"default",
       L"Error creating new player. Player with specified name already exist. Name = \"default\"."},
      {L"   ", L"Error creating new player with empty name."},
  };
  for (const Case& c : cases) {
    RefCounterPtr<Player> out;
    try {
      manager.CreateNewPlayer(c.name, out);
      ADD_FAILURE() << "created " << c.name;
    } catch (const Exception& e) {
      EXPECT_EQ(c.message, e.GetText());
    }
    EXPECT_FALSE(out);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"Hero"}), Names());
  EXPECT_EQ(before, StoredDocument());

  try {
    manager.RemovePlayer(*manager.GetDefaultPlayer());
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(L"Error removing player. Default player can not be removed.", e.GetText());
  }
}

// A stored document and the players and the active player loading it gives.
struct LoadCase {
  const char* name;
  std::string document;
  std::vector<std::wstring> players;
  const wchar_t* active;
};

TEST_F(PlayerManagerTest, LoadingChoosesTheActivePlayer) {
  const LoadCase cases[] = {
      {"named active",
       Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Rogue),
       {L"Hero", L"Rogue"},
       L"Rogue"},
      {"unknown active",
       Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), "01234567-0000-0000-0000-0000000000FF"),
       {L"Hero", L"Rogue"},
       L"Hero"},
      {"default active",
       Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Null),
       {L"Hero", L"Rogue"},
       L"Hero"},
      {"same id twice",
       Document(Entry(c_Hero, "Hero") + Entry(c_Hero, "Copy") + "<Other/>", ""),
       {L"Hero"},
       L"Hero"},
      {"no players", Document("", c_Null), {}, L"Default"},
  };
  for (const LoadCase& c : cases) {
    PutUserData("PlayerManager.xml", c.document);
    Restart();
    EXPECT_EQ(c.players, Names()) << c.name;
    EXPECT_EQ(c.active, ActiveName()) << c.name;
    EXPECT_EQ(c.document, StoredDocument()) << c.name << ": loading writes nothing";
  }
}

TEST_F(PlayerManagerTest, DamagedDocumentIsSetAsideAndValidPlayersKept) {
  const LoadCase cases[] = {
      {"broken XML", "<PlayerManager><Players>" + Entry(c_Hero, "Hero"), {}, L"Default"},
      {"empty file", "", {}, L"Default"},
      {"another document",
       "<Settings><Players>" + Entry(c_Hero, "Hero") + "</Players></Settings>",
       {},
       L"Default"},
      {"entry without id",
       Document(Entry(c_Hero, "Hero") + "<Player><Name>Lost</Name></Player>" + Entry(c_Rogue, "Rogue"),
                c_Rogue),
       {L"Hero", L"Rogue"},
       L"Rogue"},
      {"entry with bad id and empty name",
       Document(Entry("not-a-guid", "Bad") + Entry(c_Hero, "  ") + Entry(c_Rogue, "Rogue"), c_Hero),
       {L"Rogue"},
       L"Rogue"},
  };
  for (const LoadCase& c : cases) {
    std::filesystem::remove_all(Root());
    PutUserData("PlayerManager.xml", c.document);
    Restart(true);
    EXPECT_EQ(c.players, Names()) << c.name;
    EXPECT_EQ(c.active, ActiveName()) << c.name;
    EXPECT_EQ(c.document, mwtest::ReadFile(UserData() + "/PlayerManager.xml.bad")) << c.name;
    EXPECT_TRUE(mwtest::Contains(ReadLog(), "(Warning) Player list is damaged.")) << c.name;

    // The list written in its place keeps the valid players for the next run.
    Restart();
    EXPECT_EQ(c.players, Names()) << c.name;
    EXPECT_EQ(c.active, ActiveName()) << c.name;
  }

  // A second damaged list does not replace the first one set aside.
  PutUserData("PlayerManager.xml", "<PlayerManager>");
  Restart();
  EXPECT_EQ("<PlayerManager>", mwtest::ReadFile(UserData() + "/PlayerManager.xml.1.bad"));
  EXPECT_EQ(cases[std::size(cases) - 1].document, mwtest::ReadFile(UserData() + "/PlayerManager.xml.bad"));
}

// Only a document that was read and is wrong is damaged: one that cannot be
// read is reported and left where it is, with every player in it.
TEST_F(PlayerManagerTest, UnreadableDocumentIsLeftAlone) {
  const std::string document = Document(Entry(c_Hero, "Hero"), c_Hero);
  PutUserData("PlayerManager.xml/inside.xml", document); // a folder cannot be read as a file
  Restart(true);
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(L"Default", ActiveName());
  const std::string log = ReadLog();
  EXPECT_TRUE(mwtest::Contains(log, "(Error) Player list could not be read: Error opening stream")) << log;
  EXPECT_FALSE(mwtest::Contains(log, "Player list is damaged")) << log;
  EXPECT_EQ(document, mwtest::ReadFile(UserData() + "/PlayerManager.xml/inside.xml"));
  EXPECT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.bad"));
}

// A list that cannot be opened (no permission, one passing I/O error) is out
// of reach, not empty: the players come from their folders, the player is
// told once, and the list is never written over while it stays.
TEST_F(PlayerManagerTest, ListThatCannotBeOpenedStaysAndThePlayersComeFromTheirFolders) {
  const std::string document = Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Rogue);
  for (const int error : {EACCES, EIO}) {
    const std::string what = std::strerror(error);
    std::filesystem::remove_all(Root());
    PutUserData("PlayerManager.xml", document);
    PutUserData(std::string(c_Hero) + "/framework.dat",
                "<framework><PlayerName>Hero</PlayerName></framework>");
    PutUserData(std::string(c_Rogue) + "/framework.dat",
                "<framework><PlayerName>Rogue</PlayerName></framework>");
    {
      const FailingCall failing("/PlayerManager.xml", error, 1);
      Restart(true);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names()) << what;
    EXPECT_EQ(L"Hero", ActiveName()) << what;
    const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
    ASSERT_EQ(1u, told.size()) << what;
    EXPECT_EQ(0u, told[0].find(L"?Errors/PlayerListUnread?")) << CharConv::WToU8(told[0]);
    EXPECT_TRUE(mwtest::Contains(ReadLog(), "(Error) Player list could not be read: ")) << what;

    // A change of player holds for this run, told once; nothing is written.
    PlayerManager& manager = PlayerManager::Instance();
    RefCounterPtr<Player> mage;
    EXPECT_THROW(manager.CreateNewPlayer(L"Mage", mage), Exception) << what;
    RefCounterPtr<Player> hero, rogue;
    ASSERT_TRUE(manager.GetPlayer(L"Hero", hero));
    ASSERT_TRUE(manager.GetPlayer(L"Rogue", rogue));
    manager.SetActivePlayer(*rogue);
    manager.SetActivePlayer(*hero);
    manager.SetActivePlayer(*rogue);
    EXPECT_EQ(L"Rogue", ActiveName()) << what;
    EXPECT_EQ(document, StoredDocument()) << what;
    EXPECT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.bad")) << what;
    const std::vector<std::wstring> changed = PlayerNotices::Instance().Take();
    ASSERT_EQ(1u, changed.size()) << what;
    EXPECT_EQ(
        L"?Errors/PlayerChangeThisRun?\n\n?Errors/File? PlayerManager.xml (It could not be read and stays "
        L"where it is)",
        changed[0]);

    // Once it reads again, it is whole.
    Restart();
    EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names()) << what;
    EXPECT_EQ(L"Rogue", ActiveName()) << what;
    EXPECT_TRUE(PlayerNotices::Instance().Take().empty()) << what;
  }
}

// With every name for a damaged copy taken, no copy is overwritten: the
// damaged list stays in its place and the valid players are used.
TEST_F(PlayerManagerTest, DamagedCopiesAreNeverOverwritten) {
  PutUserData("PlayerManager.xml.bad", "copy 0");
  for (int number = 1; number < 100; ++number)
    PutUserData("PlayerManager.xml." + std::to_string(number) + ".bad", "copy " + std::to_string(number));
  const std::string damaged = Document(Entry(c_Hero, "Hero") + Entry("broken", "Lost"), c_Hero);
  PutUserData("PlayerManager.xml", damaged);
  Restart(true);
  EXPECT_EQ((std::vector<std::wstring>{L"Hero"}), Names());
  EXPECT_EQ(L"Hero", ActiveName());
  EXPECT_EQ(damaged, StoredDocument());
  EXPECT_EQ("copy 0", mwtest::ReadFile(UserData() + "/PlayerManager.xml.bad"));
  for (int number = 1; number < 100; ++number)
    EXPECT_EQ("copy " + std::to_string(number),
              mwtest::ReadFile(UserData() + "/PlayerManager.xml." + std::to_string(number) + ".bad"));
  EXPECT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.100.bad"));
  EXPECT_TRUE(mwtest::Contains(ReadLog(), "(Warning) Player list is damaged.")) << ReadLog();

  // Nor is it written over later in the run; the player is told it stays,
  // and that a change of player holds for this run only.
  RefCounterPtr<Player> rogue;
  EXPECT_THROW(PlayerManager::Instance().CreateNewPlayer(L"Rogue", rogue), Exception);
  PlayerManager::Instance().SetActivePlayer(*PlayerManager::Instance().GetDefaultPlayer());
  EXPECT_EQ(L"Default", ActiveName());
  EXPECT_EQ(damaged, StoredDocument());
  EXPECT_EQ((std::vector<std::wstring>{L"Hero"}), Names());
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ(0u, told[0].find(L"?Errors/DocumentDamagedStays?")) << CharConv::WToU8(told[0]);
  EXPECT_EQ(0u, told[1].find(L"?Errors/PlayerChangeThisRun?")) << CharConv::WToU8(told[1]);
}

// A damaged list in a folder that refuses the move stays as it is: the game
// starts with the players that read and the player is told.
TEST_F(PlayerManagerTest, DamagedListInAReadOnlyFolderStays) {
  const std::string damaged = Document(Entry(c_Hero, "Hero") + Entry("broken", "Lost"), c_Hero);
  PutUserData("PlayerManager.xml", damaged);
  FrameworkSingletonFactory::DeleteAllObjects();
  ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
  mwtest::FaultyFileSystem disk;
  disk.Fail(mwtest::FaultyFileSystem::e_Move, "PlayerManager.xml", EROFS);
  PlayerManager& manager = PlayerManager::Instance();
  EXPECT_EQ((std::vector<std::wstring>{L"Hero"}), Names());
  EXPECT_EQ(L"Hero", ActiveName());
  RefCounterPtr<Player> rogue;
  EXPECT_THROW(manager.CreateNewPlayer(L"Rogue", rogue), Exception);
  EXPECT_EQ(damaged, StoredDocument());
  EXPECT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.bad"));
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(0u, told[0].find(L"?Errors/DocumentDamagedStays?")) << CharConv::WToU8(told[0]);
}

// A damaged list is made anew from the player folders beside it: each player
// keeps its id, and its name where its own settings keep it. The player is
// told once, in the language chosen after the list was read.
TEST_F(PlayerManagerTest, DamagedListIsMadeAnewFromThePlayerFolders) {
  const char* const c_Third = "CCCCCCCC-0000-0000-0000-000000000003";
  const char* const c_Fourth = "DDDDDDDD-0000-0000-0000-000000000004";
  const auto settings = [](const std::string& name) {
    return "<framework><PlayerName> " + name + " </PlayerName></framework>";
  };
  const LoadCase cases[] = {
      // Rogue is listed; Hero, named active, lost its entry; the third one's
      // name is taken, the fourth keeps none.
      {"broken entry",
       Document(Entry(c_Rogue, "Rogue") + Entry("broken", "Lost"), c_Hero),
       {L"Rogue", L"Hero", L"Player 1", L"Player 2"},
       L"Hero"},
      {"broken XML",
       "<PlayerManager><Players>" + Entry(c_Rogue, "Rogue"),
       {L"Hero", L"Rogue", L"Player 1", L"Player 2"},
       L"Hero"},
  };
  PutData("GameData/xml/text_framework.xml",
          "<Texts><Errors><PlayerListRebuilt><EN>Made anew.</EN></PlayerListRebuilt></Errors></Texts>");
  for (const LoadCase& c : cases) {
    std::filesystem::remove_all(Root());
    PutUserData("PlayerManager.xml", c.document);
    PutUserData(std::string(c_Hero) + "/framework.dat", settings("Hero"));
    PutUserData(std::string(c_Rogue) + "/framework.dat", settings("Rogue"));
    PutUserData(std::string(c_Third) + "/framework.dat", settings("hero"));
    PutUserData(std::string(c_Fourth) + "/delve.dat", "<GameState/>");
    PutUserData(std::string(c_Null) + "/HighScores.dat", "<HighScores/>");
    PutUserData("aaaaaaaa-0000-0000-0000-00000000000a/framework.dat", settings("Lower")); // not a player's
    PutUserData("notes/framework.dat", settings("Notes"));
    PutUserData("EEEEEEEE-0000-0000-0000-00000000000E", "a file");
    Restart();
    EXPECT_EQ(c.players, Names()) << c.name;
    EXPECT_EQ(c.active, ActiveName()) << c.name;
    EXPECT_EQ(c.document, mwtest::ReadFile(UserData() + "/PlayerManager.xml.bad")) << c.name;
    ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
    ResourceLoader::Instance().SetLanguageId(L"EN");
    const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
    ASSERT_EQ(1u, told.size()) << c.name;
    EXPECT_EQ(0u, told[0].find(L"Made anew.")) << CharConv::WToU8(told[0]);

    // The list written in its place holds them all for the next run.
    Restart();
    EXPECT_EQ(c.players, Names()) << c.name;
    EXPECT_EQ(c.active, ActiveName()) << c.name;
    EXPECT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.1.bad")) << c.name;
    EXPECT_TRUE(PlayerNotices::Instance().Take().empty()) << c.name;
  }
}

// A player exists in memory only once its list is on disk.
TEST_F(PlayerManagerTest, FailedWriteCreatesNoPlayer) {
  PlayerManager& manager = PlayerManager::Instance();
  Events events;
  manager.AddSink(events);
  std::filesystem::create_directories(Root());
  mwtest::WriteFile(UserData(), "a file where the folder should be");
  RefCounterPtr<Player> hero;
  EXPECT_THROW(manager.CreateNewPlayer(L"Hero", hero), Exception);
  EXPECT_FALSE(hero);
  EXPECT_TRUE(Names().empty());
  RefCounterPtr<Player> found;
  EXPECT_FALSE(manager.GetPlayer(L"Hero", found));
  EXPECT_TRUE(events.log.empty());

  std::filesystem::remove(UserData());
  manager.CreateNewPlayer(L"Hero", hero);
  EXPECT_EQ((std::vector<std::wstring>{L"Hero"}), Names());
  EXPECT_EQ((std::vector<std::wstring>{L"created Hero"}), events.log);
  manager.RemoveSink(events);
  Restart();
  EXPECT_EQ((std::vector<std::wstring>{L"Hero"}), Names());
}

TEST_F(PlayerManagerTest, RemovingTheActivePlayerActivatesTheDefaultFirst) {
  PlayerManager& manager = PlayerManager::Instance();
  manager.GetDefaultPlayer()->SetLeftHanded(true);
  RefCounterPtr<Player> hero, rogue;
  manager.CreateNewPlayer(L"Hero", hero);
  EXPECT_TRUE(hero->IsLeftHanded()) << "taken over from the active default player";
  manager.SetActivePlayer(*hero);
  manager.CreateNewPlayer(L"Rogue", rogue);
  EXPECT_FALSE(rogue->IsLeftHanded());

  PlayerDataWriter writer(hero->DataStorage(), L"framework");
  writer.Save();
  ASSERT_TRUE(hero->DataStorage().IsExist(L"framework"));

  Events events;
  manager.AddSink(events);
  manager.RemovePlayer(*hero);
  EXPECT_EQ((std::vector<std::wstring>{L"active Hero -> Default", L"removed Hero"}), events.log);
  EXPECT_FALSE(hero->DataStorage().IsExist(L"framework"));
  EXPECT_EQ(L"Hero", hero->GetName()) << "the removed player stays usable";
  EXPECT_EQ((std::vector<std::wstring>{L"Rogue", L"Default"}), Names(true));

  manager.SetActivePlayer(*rogue);
  events.log.clear();
  manager.RemoveAllPlayers();
  EXPECT_EQ((std::vector<std::wstring>{L"active Rogue -> Default", L"removed Rogue"}), events.log);
  EXPECT_FALSE(mwtest::FileExists(UserData()));
  EXPECT_TRUE(Names().empty());
  manager.RemoveSink(events);
}

// A change of the players while the list cannot be written takes whole
// effect or none. While the list stays (it could not be read, or is damaged
// and could not be set aside) a change of player holds for this run and the
// listeners are told; a readable list that cannot be written refuses it. A
// deletion or a new player is refused in every case before anything changes:
// no player's folder loses or gains a byte. A new list that is in place but
// whose folder could not be synced is a change made: memory follows the
// disk, and the player is told that it may not survive a power cut.
TEST_F(PlayerManagerTest, WhileTheListCannotBeWrittenAChangeTakesWholeEffectOrNone) {
  enum e_List { e_Unreadable, e_OneReadError, e_DamagedStays, e_WriteFails, e_SyncFails };
  enum e_Change { e_Switch, e_Delete, e_New };
  const char* const lists[] = {"unreadable", "one read error", "damaged and stays", "write fails",
                               "the folder sync fails after the rename"};
  const char* const changes[] = {"switch", "delete", "new player"};
  const std::string listed = Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue");
  for (const e_List list : {e_Unreadable, e_OneReadError, e_DamagedStays, e_WriteFails, e_SyncFails}) {
    for (const e_Change change : {e_Switch, e_Delete, e_New}) {
      SCOPED_TRACE(std::string(lists[list]) + ", " + changes[change]);
      std::filesystem::remove_all(Root());
      const std::string document =
          Document(list == e_DamagedStays ? listed + Entry("broken", "Lost") : listed, c_Rogue);
      PutUserData("PlayerManager.xml", document);
      for (const char* const id : {c_Hero, c_Rogue}) {
        const std::string name = id == c_Hero ? "Hero" : "Rogue";
        PutUserData(std::string(id) + "/framework.dat",
                    "<framework><PlayerName>" + name + "</PlayerName></framework>");
        PutUserData(std::string(id) + "/delve.dat", name + "'s game");
      }
      const std::map<std::string, std::string> before = mwtest::FolderFiles(UserData());

      FrameworkSingletonFactory::DeleteAllObjects();
      ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
      auto disk = std::make_unique<mwtest::FaultyFileSystem>();
      if (list == e_DamagedStays)
        disk->Fail(mwtest::FaultyFileSystem::e_Move, "PlayerManager.xml", EROFS);
      {
        const FailingCall failing("/PlayerManager.xml", list == e_Unreadable ? EACCES : EIO,
                                  list == e_Unreadable     ? 1000
                                  : list == e_OneReadError ? 1
                                                           : 0);
        PlayerManager::Instance();
      }
      if (list == e_WriteFails)
        disk->Fail(mwtest::FaultyFileSystem::e_Write, "PlayerManager.xml", ENOSPC);
      PlayerManager& manager = PlayerManager::Instance();
      PlayerNotices::Instance().Take();
      const std::wstring active = ActiveName();
      const std::vector<std::wstring> players = Names();
      ASSERT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), players);
      Events events;
      manager.AddSink(events);

      const bool synced = list == e_SyncFails;
      const bool stays = list != e_WriteFails && !synced;
      RefCounterPtr<Player> other;
      ASSERT_TRUE(manager.GetPlayer(active == L"Hero" ? L"Rogue" : L"Hero", other));
      const std::string activeFolder =
          CharConv::WToU8(GuidFactory::Instance().CreateGuidString(manager.GetActivePlayer()->GetId()));
      bool threw = false;
      std::unique_ptr<mwtest::FailingFolderSync> syncFails;
      if (synced)
        syncFails = std::make_unique<mwtest::FailingFolderSync>("/UserData", EIO, 1);
      try {
        if (change == e_Switch) {
          manager.SetActivePlayer(*other);
        } else if (change == e_Delete) {
          manager.RemovePlayer(*manager.GetActivePlayer());
        } else {
          RefCounterPtr<Player> mage;
          manager.CreateNewPlayer(L"Mage", mage);
        }
      } catch (const Exception& e) {
        threw = true;
        // The reason names the list and why, as the player's box shows it.
        EXPECT_NE(L"", PlayerNotices::FileLine(FileException::FaultOf(e))) << CharConv::WToU8(e.GetText());
      }
      syncFails.reset();
      manager.RemoveSink(events);

      const bool switched = change == e_Switch && stays;
      const bool made = switched || synced;
      std::wstring nowActive = active;
      std::vector<std::wstring> nowPlayers = players;
      std::vector<std::wstring> heard;
      std::map<std::string, std::string> files = before;
      if (made && change == e_Switch) {
        nowActive = other->GetName();
        heard = {L"active " + active + L" -> " + other->GetName()};
      } else if (made && change == e_Delete) {
        nowActive = L"Default";
        nowPlayers.erase(std::find(nowPlayers.begin(), nowPlayers.end(), active));
        heard = {L"active " + active + L" -> Default", L"removed " + active};
        for (auto it = files.begin(); it != files.end();)
          it = it->first.compare(0, activeFolder.size(), activeFolder) == 0 ? files.erase(it) : std::next(it);
      } else if (made) {
        nowPlayers.push_back(L"Mage");
        heard = {L"created Mage"};
      }
      std::map<std::string, std::string> now = mwtest::FolderFiles(UserData());
      if (synced) {
        // The list is the new one; the next start reads what memory holds.
        files.erase("PlayerManager.xml");
        now.erase("PlayerManager.xml");
      }
      EXPECT_EQ(!made, threw);
      EXPECT_EQ(nowActive, ActiveName());
      EXPECT_EQ(nowPlayers, Names());
      EXPECT_EQ(heard, events.log);
      EXPECT_EQ(files, now);
      const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
      // A deletion syncs the list once more before any file goes: the second
      // sync confirms it, and there is nothing to tell.
      EXPECT_EQ(made && !(synced && change == e_Delete) ? 1u : 0u, told.size());
      if (made && !told.empty()) {
        const std::wstring id = synced ? L"?Errors/PlayerListNotDurable?" : L"?Errors/PlayerChangeThisRun?";
        EXPECT_EQ(0u, told[0].find(id)) << CharConv::WToU8(told[0]);
      }
      if (synced) {
        disk.reset();
        Restart();
        EXPECT_EQ(nowPlayers, Names());
        EXPECT_EQ(nowActive == L"Default" ? nowPlayers.front() : nowActive, ActiveName());
      }
    }
  }
}

// A listener that fails, wherever it is among the listeners, neither stops
// the others nor undoes the change: the switch or deletion is whole in
// memory and on disk, and the failure leaves in the listener's own words.
TEST_F(PlayerManagerTest, AListenerThatFailsStopsNeitherTheChangeNorTheOthers) {
  class Failing : public PlayerManagerEventSink {
  public:
    void OnActivePlayerChanged(PlayerManager&, RefCounterPtr<Player>) override {
      throw Exception(L"The window mode could not be applied.");
    }
  };
  for (const bool deletion : {false, true}) {
    for (int at = 0; at < 3; ++at) {
      SCOPED_TRACE(std::string(deletion ? "delete" : "switch") + ", failing listener " + std::to_string(at));
      std::filesystem::remove_all(Root());
      PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Hero));
      for (const char* const id : {c_Hero, c_Rogue})
        PutUserData(std::string(id) + "/delve.dat", std::string(id) + " game");
      PlayerManager& manager = Restart();
      Events first, last;
      Failing failing;
      PlayerManagerEventSink* sinks[] = {&first, &last};
      for (int i = 0, added = 0; i < 3; ++i)
        manager.AddSink(i == at ? static_cast<PlayerManagerEventSink&>(failing) : *sinks[added++]);
      RefCounterPtr<Player> hero, rogue;
      ASSERT_TRUE(manager.GetPlayer(L"Hero", hero));
      ASSERT_TRUE(manager.GetPlayer(L"Rogue", rogue));
      try {
        if (deletion)
          manager.RemovePlayer(*hero);
        else
          manager.SetActivePlayer(*rogue);
        ADD_FAILURE() << "the failure is reported";
      } catch (const PlayerListenerFailure& e) {
        EXPECT_EQ(L"The window mode could not be applied.", e.GetText());
      }
      const std::vector<std::wstring> heard =
          deletion ? std::vector<std::wstring>{L"active Hero -> Default", L"removed Hero"}
                   : std::vector<std::wstring>{L"active Hero -> Rogue"};
      for (Events* events : {&first, &last}) {
        manager.RemoveSink(*events);
        EXPECT_EQ(heard, events->log);
      }
      manager.RemoveSink(failing);
      const std::vector<std::wstring> players =
          deletion ? std::vector<std::wstring>{L"Rogue"} : std::vector<std::wstring>{L"Hero", L"Rogue"};
      EXPECT_EQ(deletion ? L"Default" : L"Rogue", ActiveName());
      EXPECT_EQ(players, Names());
      std::map<std::string, std::string> games;
      for (const char* const id : {c_Hero, c_Rogue})
        if (!deletion || id == c_Rogue)
          games[std::string(id) + "/delve.dat"] = std::string(id) + " game";
      std::map<std::string, std::string> files = mwtest::FolderFiles(UserData());
      files.erase("PlayerManager.xml");
      EXPECT_EQ(games, files);
      Restart();
      EXPECT_EQ(players, Names());
      EXPECT_EQ(L"Rogue", ActiveName());
    }
  }
}

// A deleted player leaves the list on disk before any of his files goes:
// a stop at any moment of the deletion leaves a list that names him with
// all his files, or one that no longer names him.
TEST_F(PlayerManagerTest, ADeletedPlayerLeavesTheListBeforeHisFilesGo) {
  const std::string heroFolder = UserData() + "/" + c_Hero;
  PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Hero));
  for (const char* const name : {"framework.dat", "delve.dat", "delve1.dat"})
    PutUserData(std::string(c_Hero) + "/" + name, name);
  PlayerManager& manager = Restart();
  ASSERT_EQ(L"Hero", ActiveName());
  const std::string folder = std::filesystem::canonical(UserData()).string();
  const std::string hero = std::filesystem::canonical(heroFolder).string() + "/";
  {
    using Recorded = mwtest::RecordedFileOperations;
    const Recorded recorded;
    manager.RemovePlayer(*manager.GetActivePlayer());
    // The list's last write, and the sync that makes it durable, come before
    // the first of his files goes; that write is the list without him.
    const auto& ops = recorded.Operations();
    long lastListWrite = -1, listDurable = -1, firstRemoved = -1;
    for (long i = 0; i < static_cast<long>(ops.size()); ++i) {
      const Recorded::Operation& op = ops[static_cast<std::size_t>(i)];
      if (op.kind == Recorded::e_Rename && op.to == folder + "/PlayerManager.xml") {
        lastListWrite = i;
        listDurable = -1;
      } else if (op.kind == Recorded::e_SyncFolder && op.path == folder && lastListWrite >= 0 &&
                 listDurable < 0) {
        listDurable = i;
      } else if (op.kind == Recorded::e_Remove && op.path.compare(0, hero.size(), hero) == 0 &&
                 firstRemoved < 0) {
        firstRemoved = i;
      }
    }
    ASSERT_GE(firstRemoved, 0) << recorded.Text();
    ASSERT_GE(listDurable, 0) << recorded.Text();
    EXPECT_LT(lastListWrite, firstRemoved) << recorded.Text();
    EXPECT_LT(listDurable, firstRemoved) << recorded.Text();
  }
  EXPECT_FALSE(mwtest::Contains(StoredDocument(), c_Hero)) << StoredDocument();
  EXPECT_FALSE(mwtest::FileExists(heroFolder));
  Restart();
  EXPECT_EQ((std::vector<std::wstring>{L"Rogue"}), Names());
}

// A deletion whose new list the disk does not confirm syncs the list once
// more before any file goes. Confirmed then, the player's files go; still not
// confirmed, his folder stays, unlisted, and the player is told why, in one
// box with the list's folder. Either way a kill or a power cut at any moment
// leaves him listed with all his files, or not listed: never half deleted.
TEST_F(PlayerManagerTest, ADeletionTheDiskDoesNotConfirmIsWholeOrNotDoneAtEveryCrashState) {
  using Recorded = mwtest::RecordedFileOperations;
  const char* const files[] = {"framework.dat", "delve.dat", "atquit.dat"};
  for (const bool deleteActive : {true, false}) {
    for (const int failing : {1, 1000}) {
      SCOPED_TRACE(std::string(deleteActive ? "the active player" : "another player") +
                   ", failing folder syncs: " + std::to_string(failing));
      std::filesystem::remove_all(Root());
      PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Hero));
      const char* const id = deleteActive ? c_Hero : c_Rogue;
      for (const char* const name : files)
        PutUserData(std::string(id) + "/" + name, name);
      PlayerManager& manager = Restart();
      PlayerNotices::Instance().Take();
      RefCounterPtr<Player> deleted;
      ASSERT_TRUE(manager.GetPlayer(deleteActive ? L"Hero" : L"Rogue", deleted));
      const std::string folder = std::filesystem::canonical(UserData()).string();
      const std::string list = folder + "/PlayerManager.xml";
      // The list is left out of the entries before: one there is the new one.
      std::set<std::string> before, his;
      for (const char* const name : files)
        his.insert(folder + "/" + id + "/" + name);
      before = his;
      std::set<std::set<std::string>> states;
      std::string record;
      {
        const mwtest::FailingFolderSync syncFails("/UserData", EIO, failing);
        const Recorded recorded;
        manager.RemovePlayer(*deleted);
        states = recorded.CrashStates(before);
        record = recorded.Text();
      }
      int judged = 0;
      for (const std::set<std::string>& left : states) {
        if (left.count(list))
          continue;
        ++judged;
        for (const std::string& file : his)
          EXPECT_TRUE(left.count(file)) << "listed, but " << file << " is gone\n" << record;
      }
      EXPECT_GT(judged, 0) << record;

      const bool confirmed = failing == 1;
      EXPECT_EQ((std::vector<std::wstring>{deleteActive ? L"Rogue" : L"Hero"}), Names());
      EXPECT_EQ(deleteActive ? L"Default" : L"Hero", ActiveName());
      EXPECT_EQ(!confirmed, mwtest::FileExists(UserData() + "/" + id + "/delve.dat"));
      const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
      if (confirmed) {
        EXPECT_TRUE(told.empty()) << CharConv::WToU8(told.front());
      } else {
        ASSERT_EQ(1u, told.size());
        EXPECT_EQ(L"?Errors/PlayerListNotDurable? ?Errors/PlayerDeleteFilesKept?",
                  told[0].substr(0, told[0].find(L'\n')));
        EXPECT_NE(std::wstring::npos, told[0].find(L"UserData (Input/output error)"))
            << CharConv::WToU8(told[0]);
      }
      Restart();
      EXPECT_EQ((std::vector<std::wstring>{deleteActive ? L"Rogue" : L"Hero"}), Names());
    }
  }
}

// Files that cannot be removed leave a deleted player deleted: he is out of
// the list on disk, the listeners heard it in order, and the failure is
// reported, not passed over.
TEST_F(PlayerManagerTest, FilesThatCannotBeRemovedLeaveTheDeletedPlayerDeleted) {
  PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Hero));
  for (const char* const name : {"a.dat", "delve.dat", "z.dat"})
    PutUserData(std::string(c_Hero) + "/" + name, name);
  {
    PlayerManager& manager = Restart();
    const FailingCall failing((std::string(c_Hero) + "/delve.dat").c_str(), EIO, 1, true);
    Events events;
    manager.AddSink(events);
    try {
      manager.RemovePlayer(*manager.GetActivePlayer());
      ADD_FAILURE() << "a failed removal is reported";
    } catch (const Exception& e) {
      EXPECT_TRUE(mwtest::Contains(CharConv::WToU8(e.GetText()), strerror(EIO)))
          << CharConv::WToU8(e.GetText());
    }
    manager.RemoveSink(events);
    EXPECT_EQ((std::vector<std::wstring>{L"active Hero -> Default", L"removed Hero"}), events.log);
    EXPECT_EQ((std::vector<std::wstring>{L"Rogue"}), Names());
    EXPECT_EQ(L"Default", ActiveName());
  }
  Restart();
  EXPECT_EQ((std::vector<std::wstring>{L"Rogue"}), Names());

  // Removing all players empties the list on disk before any folder goes,
  // and removes nothing while the list cannot be written.
  PutUserData(std::string(c_Rogue) + "/delve.dat", "Rogue's game");
  const std::map<std::string, std::string> kept = mwtest::FolderFiles(UserData());
  {
    mwtest::FaultyFileSystem disk;
    disk.Fail(mwtest::FaultyFileSystem::e_Write, "PlayerManager.xml", ENOSPC);
    EXPECT_THROW(PlayerManager::Instance().RemoveAllPlayers(), Exception);
  }
  EXPECT_EQ(kept, mwtest::FolderFiles(UserData()));
  EXPECT_EQ((std::vector<std::wstring>{L"Rogue"}), Names());
  {
    const FailingCall failing((std::string(c_Rogue) + "/delve.dat").c_str(), EIO, 1, true);
    EXPECT_THROW(PlayerManager::Instance().RemoveAllPlayers(), Exception);
  }
  EXPECT_TRUE(Names().empty());
  Restart();
  EXPECT_TRUE(Names().empty()) << "the rest of the players' files names no player";
}

TEST_F(PlayerManagerTest, ReloadsWhenTheApplicationDataMoves) {
  PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero"), c_Hero));
  PlayerManager& manager = PlayerManager::Instance();
  Events events;
  manager.AddSink(events);
  mwtest::TempDir other;
  std::filesystem::create_directories(other.Path() + "/UserData");
  mwtest::WriteFile(other.Path() + "/UserData/PlayerManager.xml", Document(Entry(c_Rogue, "Rogue"), c_Null));
  ApplicationDataStorage::Instance().SetCustomLocation(other.WPath());
  EXPECT_EQ((std::vector<std::wstring>{L"reloaded"}), events.log);
  EXPECT_EQ((std::vector<std::wstring>{L"Rogue"}), Names());
  EXPECT_EQ(L"Rogue", ActiveName());
  manager.RemoveSink(events);
}

// A list that cannot even be looked for (a link that loops, an I/O error on
// its status) is out of reach, not missing: it stays as it is, the players
// come from their folders, the player is told once, and nothing done later in
// the run writes over it.
TEST_F(PlayerManagerTest, ListThatCannotBeLookedForIsNoMissingList) {
  const std::string list = UserData() + "/PlayerManager.xml";
  const struct {
    const char* what;
    bool loop; // else its status fails with EIO
    const wchar_t* activeOnceItReads;
  } cases[] = {{"a link that loops", true, L"Hero"}, {"EIO on its status", false, L"Rogue"}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(Root());
    PutUserData(std::string(c_Hero) + "/framework.dat",
                "<framework><PlayerName>Hero</PlayerName></framework>");
    PutUserData(std::string(c_Rogue) + "/framework.dat",
                "<framework><PlayerName>Rogue</PlayerName></framework>");
    if (c.loop)
      std::filesystem::create_symlink("PlayerManager.xml", list);
    else
      PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero") + Entry(c_Rogue, "Rogue"), c_Rogue));
    const auto stored = [&] {
      return c.loop ? "link to " + std::filesystem::read_symlink(list).string() : StoredDocument();
    };
    const std::string before = stored();
    {
      std::unique_ptr<mwtest::FailingFileOperations> failing;
      if (!c.loop)
        failing = std::make_unique<mwtest::FailingFileOperations>(mwtest::FailingFileOperations::e_Status,
                                                                  "/PlayerManager.xml", EIO);
      Restart(true);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names()) << c.what;
    EXPECT_EQ(L"Hero", ActiveName()) << c.what;
    const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
    ASSERT_EQ(1u, told.size()) << c.what;
    EXPECT_EQ(0u, told[0].find(L"?Errors/PlayerListUnread?")) << CharConv::WToU8(told[0]);
    const std::string reason = std::strerror(c.loop ? ELOOP : EIO);
    EXPECT_TRUE(mwtest::Contains(CharConv::WToU8(told[0]), "PlayerManager.xml (" + reason + ")"))
        << CharConv::WToU8(told[0]);
    EXPECT_TRUE(mwtest::Contains(ReadLog(), "(Error) Player list could not be read: ")) << c.what;

    // Whatever a new player or a switch does, the list stays as it was.
    PlayerManager& manager = PlayerManager::Instance();
    RefCounterPtr<Player> mage, rogue;
    ASSERT_TRUE(manager.GetPlayer(L"Rogue", rogue));
    try {
      manager.CreateNewPlayer(L"Mage", mage);
    } catch (const Exception&) {
    }
    EXPECT_EQ(before, stored()) << c.what << ": a new player";
    try {
      manager.SetActivePlayer(*rogue);
    } catch (const Exception&) {
    }
    EXPECT_EQ(before, stored()) << c.what << ": a switch";
    EXPECT_FALSE(mwtest::FileExists(list + ".bad")) << c.what;

    Restart();
    EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names()) << c.what;
    EXPECT_EQ(c.activeOnceItReads, ActiveName()) << c.what;
    EXPECT_EQ(before, stored()) << c.what;
  }
}

// A list far larger than any the game writes is damaged and is not read
// whole: it is set aside and made anew from the player folders. Its start is
// a whole list naming one player; the rest is a hole of zeros.
TEST_F(PlayerManagerTest, AListFarLargerThanAnyTheGameWritesIsSetAsideUnread) {
  const std::string list = UserData() + "/PlayerManager.xml";
  const std::uintmax_t size = std::uintmax_t(2) << 30;
  PutUserData("PlayerManager.xml", Document(Entry(c_Hero, "Hero"), c_Hero));
  std::filesystem::resize_file(list, size);
  PutUserData(std::string(c_Hero) + "/framework.dat", "<framework><PlayerName>Hero</PlayerName></framework>");
  PutUserData(std::string(c_Rogue) + "/framework.dat",
              "<framework><PlayerName>Rogue</PlayerName></framework>");
  Restart(true);
  EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names());
  EXPECT_EQ(L"Hero", ActiveName());
  ASSERT_TRUE(mwtest::FileExists(list + ".bad"));
  EXPECT_EQ(size, std::filesystem::file_size(list + ".bad"));
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(0u, told[0].find(L"?Errors/PlayerListRebuilt?")) << CharConv::WToU8(told[0]);
  EXPECT_TRUE(mwtest::Contains(CharConv::WToU8(told[0]), "PlayerManager.xml (File too large"))
      << CharConv::WToU8(told[0]);

  // The list written in its place holds both.
  Restart();
  EXPECT_EQ((std::vector<std::wstring>{L"Hero", L"Rogue"}), Names());
  EXPECT_LT(std::filesystem::file_size(list), 4096u);
  EXPECT_TRUE(PlayerNotices::Instance().Take().empty());
}

TEST_F(PlayerManagerTest, LogRecords) {
  DebugLog::Instance().Enable(true);
  PlayerManager& manager = PlayerManager::Instance();
  manager.SetDataCompression(true);
  RefCounterPtr<Player> hero;
  manager.CreateNewPlayer(L"Hero", hero);
  const std::string id = CharConv::WToU8(GuidFactory::Instance().CreateGuidString(hero->GetId()));
  manager.SetActivePlayer(*hero);
  manager.RemovePlayer(*hero);
  manager.RemoveAllPlayers();
  const std::string log = ReadLog();
  const std::vector<std::string> records = {std::string("Active player: Default Id: ") + c_Null,
                                            "Player data compression changed: 1",
                                            "New player created. Name: Hero Id: " + id,
                                            "Active player changed. Name: Hero Id: " + id,
                                            "Player removed. Name: Hero Id: " + id,
                                            "All players removed. All settings dropped."};
  for (const std::string& record : records)
    EXPECT_TRUE(mwtest::Contains(log, record)) << record;
}

} // namespace
