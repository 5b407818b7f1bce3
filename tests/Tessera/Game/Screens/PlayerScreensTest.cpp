/*
 * Drives the popup that makes a player and the popup that lists, switches and deletes players, and
 * checks what each action leaves behind. Keys, typed names, touches and slider values go in; the
 * running state and modal result of the popup, the player list, the files on disk and the text of
 * the main log are compared afterwards. Failures come in by three ways: a faulty file system,
 * player storage broken on purpose, and event listeners that throw. A screen loop started with
 * InitScreenLoop(false) hands control straight back, so input can follow line by line. Where a
 * popup opens another one and waits for it, the input comes from a frame hook set beforehand.
 */
#include "Support/FaultyFileSystem.h"
#include "Tessera/Game/Screens/PlayerScreensSupport.h"

#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/Guid.h>

#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/NotDurableException.h>

#include <cerrno>
#include <filesystem>
#include <functional>

using namespace screentest;
using tsr::NewPlayerScreen;
using tsr::RefCounterPtr;
using tsr::ScreenRefCounterPtr;
using tsr::SelectPlayerScreen;

namespace {

// Answers the confirmation of a deletion and keeps what it was asked.
class AnsweringSelect : public SelectPlayerScreen {
public:
  AnsweringSelect(tsr::ScreenManager& manager, const wchar_t* path)
      : SelectPlayerScreen(manager, tsr::ProgressInfo::NoProgress(), tsr::XmlPath(path)) {}
  // Stands in for the question box, so a deletion runs to its end inside the key press that asked
  // for it. The definition is stored before the answer goes back, which lets a test check the
  // wording whatever was answered.
  tsr::e_ModalResult AskToDelete(const tsr::MessageDefinition& definition) override {
    asked.push_back(definition);
    return answer;
  }
  // Yes unless a test says otherwise, so a plain Delete key deletes at once.
  tsr::e_ModalResult answer = tsr::mr_Yes;
  // Grows by one with each question. OpenSelect makes a new object, so the count starts from zero
  // with each popup opened.
  std::vector<tsr::MessageDefinition> asked;
};

// Holds both popups for the length of a test. The new-player popup is the manager's standard one,
// the same that the list opens by itself, so a test can watch and drive it through newPlayer while
// the list waits for it.
class PlayerScreensTest : public PlayerScreensFixture {
protected:
  void SetUp() override {
    PlayerScreensFixture::SetUp();
    newPlayer = Standard<NewPlayerScreen>(tsr::e_StandardScreenType_NewPlayer);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a null popup.
    ASSERT_TRUE(newPlayer);
  }
  void TearDown() override {
    // Both popups are let go before the base class tears down, because they were built on the
    // manager it provides.
    select = nullptr;
    newPlayer = nullptr;
    PlayerScreensFixture::TearDown();
  }
  // Players "P1" .. "Pn" in that order; the k-th (from 1) active, none for 0.
  void MakePlayers(int count, int active) {
    // Counting from 1 here against 0 in the list: MakePlayers(12, 10) makes "P10" active, which
    // the list reports as selected index 9.
    for (int i = 1; i <= count; ++i) {
      const RefCounterPtr<tsr::Player> player = AddPlayer(L"P" + std::to_wstring(i));
      if (i == active)
        Players().SetActivePlayer(*player);
    }
  }
  void OpenSelect(const wchar_t* path = L"framework/Popups/SelectPlayer") {
    // Drops the popup of an earlier round, if there was one. The loop start is what readies the
    // list, so players have to be made before this call to be on its lines.
    select = new AnsweringSelect(*manager, path);
    select->SetActive(true);
    select->InitScreenLoop(false);
  }
  // The list lines' texts, line 0 first: the last line-count "Entry" texts.
  std::vector<RefCounterPtr<tsr::TText>> LineTexts() const {
    std::vector<RefCounterPtr<tsr::TText>> texts;
    for (const auto& object : select->GetObjects().GetObjectVector()) {
      // Other objects share the popup's object list, so both the type and the name have to match.
      auto* text = dynamic_cast<tsr::TText*>(object.Get());
      if (text && text->GetObjectName() == L"Entry")
        texts.push_back(text);
    }
    // The line that serves as template can carry an "Entry" text as well, ahead of the others.
    // With nine such texts and eight lines, the range ends at end - 8 and the first text goes. The
    // popup must hold at least as many of these texts as lines, or the range would end before it
    // begins.
    texts.erase(texts.begin(), texts.end() - static_cast<long>(select->GetLineCount()));
    return texts;
  }
  // Lines without a player are disabled and skipped, so three players on eight lines give three
  // names, from the top down.
  std::vector<std::wstring> ShownNames() const {
    std::vector<std::wstring> names;
    for (const auto& text : LineTexts())
      if (text->IsEnabled())
        names.push_back(text->GetText().GetText());
    return names;
  }
  void TypeName(const std::wstring& name) {
    // The keys go to whatever has the focus, so the field takes it first. Return then accepts the
    // name as a player would, without a click on OK. Nothing clears the field here; a refused name
    // is still in it until the loop is started again.
    Find<tsr::TEdit>(*newPlayer, L"Edit")->SetKeyboardFocus();
    Type(name);
    Key(tsr::e_Key_Return);
  }

  // Once a player is made, the list can no longer be written: the new player
  // is made but not chosen.
  struct ChoiceBreaker : tsr::PlayerManagerEventSink {
    explicit ChoiceBreaker(mwtest::FaultyFileSystem& disk) : disk(disk) {}
    // The event comes between two writes of the list: the one that adds the player has succeeded,
    // the one that stores the choice is still to come. Set any earlier, the fault would stop the
    // player from being made at all.
    void OnPlayerCreated(tsr::PlayerManager&, RefCounterPtr<tsr::Player>) override {
      disk.Fail(mwtest::FaultyFileSystem::e_Write, "PlayerManager.xml", ENOSPC);
    }
    // Not owned. The disk has to outlive this sink, which the tests ensure by declaring it first.
    mwtest::FaultyFileSystem& disk;
  };

  // Follows the popup when it is made anew: after Recreate it points to the new object without
  // being assigned.
  ScreenRefCounterPtr<NewPlayerScreen> newPlayer;
  // Null until OpenSelect is called, hence the null checks in tests that open it in a loop.
  RefCounterPtr<AnsweringSelect> select;
};

TEST_F(PlayerScreensTest, NewPlayerNamesAreTrimmedAndNamesInUseRefused) {
  AddPlayer(L"Ann");
  newPlayer->SetActive(true);
  const RefCounterPtr<tsr::TButton> ok = Find<tsr::TButton>(*newPlayer, L"OK");
  struct Case {
    const wchar_t* typed;
    bool okGrayed;
    // The refused names differ from the existing ones in case and in outer spaces: "ANN " meets
    // "Ann", and "dEfAuLt" meets the default player, whose name is taken although PlayerNames does
    // not list it. Blanks alone gray OK, so Return does nothing. "  Cy  " becomes "Cy".
    bool created;
  } const cases[] = {
      {L"ANN ", false, false},
      {L"dEfAuLt", false, false},
      {L"   ", true, false},
      {L"  Cy  ", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tsr::CharConv::WToU8(c.typed));
    // A refused name leaves the loop running, so it is ended and started again to give each case
    // an empty field.
    newPlayer->QuitScreenLoop();
    newPlayer->InitScreenLoop(false);
    TypeName(c.typed);
    EXPECT_EQ(c.okGrayed, ok->IsGrayed());
    EXPECT_EQ(!c.created, newPlayer->IsScreenLoopRunning());
    if (!c.created) {
      // The field keeps the text as typed, outer spaces included; trimming applies to the name
      // that is checked and stored.
      EXPECT_EQ(c.typed, Find<tsr::TEdit>(*newPlayer, L"Edit")->GetText()) << "the name stays in the field";
    }
  }
  EXPECT_EQ((std::vector<std::wstring>{L"Ann", L"Cy"}), PlayerNames());
  EXPECT_EQ(L"Cy", Players().GetActivePlayer()->GetName());
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_OK);
  // One box for each of the two names in use. The blank name was stopped by the grayed button and
  // adds none.
  EXPECT_EQ(2, Occurrences(MainLog(), "That name is taken"));
}

TEST_F(PlayerScreensTest, AProfileThatCannotBeWrittenIsShownAndThePopupStaysOpen) {
  newPlayer->SetActive(true);
  newPlayer->InitScreenLoop(false);
  // Broken after the loop has started, so the failure falls on the making of the player and not on
  // opening the popup.
  BreakPlayerStorage();
  TypeName(L"Dee");
  EXPECT_TRUE(newPlayer->IsScreenLoopRunning());
  EXPECT_TRUE(PlayerNames().empty());
  EXPECT_TRUE(Players().GetActivePlayer()->IsDefault());
  MendPlayerStorage();
  // Return alone is enough for the second try, since the refused attempt left "Dee" in the field.
  // Typing again would add to it.
  Key(tsr::e_Key_Return);
  EXPECT_FALSE(newPlayer->IsScreenLoopRunning());
  EXPECT_EQ((std::vector<std::wstring>{L"Dee"}), PlayerNames());
  // In the player's words, with the folder that refused the list by name;
  // the details are logged.
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos,
            log.find("Message box \"Attention\": No new player\n\nFolder: UserData (Not a directory)"))
      << log;
  EXPECT_NE(std::string::npos, log.find("Error creating directory \"" + m_temp.File("appdata/UserData") +
                                        "\". Not a directory."))
      << log;
}

TEST_F(PlayerScreensTest, APlayerWrittenBeforeAListenerFailedIsKept) {
  struct FailingListener : tsr::PlayerManagerEventSink {
    void OnPlayerCreated(tsr::PlayerManager&, RefCounterPtr<tsr::Player>) override {
      // The text differs from the sentence expected in the box, so the last check can tell whether
      // the listener's own words leaked into it.
      throw tsr::Exception(L"Settings could not be written.");
    }
  } failing;
  Players().AddSink(failing);
  newPlayer->SetActive(true);
  newPlayer->InitScreenLoop(false);
  TypeName(L"Gil");
  // The listener is a local object and has to leave the manager before it goes out of scope.
  Players().RemoveSink(failing);
  EXPECT_FALSE(newPlayer->IsScreenLoopRunning());
  // By the time listeners hear of a new player it is already written, so the popup ends with OK
  // and the player is chosen in spite of the exception.
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_OK);
  EXPECT_EQ(L"Gil", Players().GetActivePlayer()->GetName());
  // A sentence of its own; the failure itself is for the log.
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find("Message box \"Attention\": Settings not saved\n")) << log;
  EXPECT_EQ(std::string::npos, log.find("Message box \"Attention\": Settings could not be written.")) << log;
}

// A new player whose choice the list cannot keep is made and listed but not
// chosen: the box says so, the player chosen before stays, and the popup
// ends without a new active player.
TEST_F(PlayerScreensTest, ANewPlayerThatCannotBeChosenIsMadeAndTheBoxSaysSo) {
  MakePlayers(1, 1);
  mwtest::FaultyFileSystem disk;
  ChoiceBreaker breaking(disk);
  Players().AddSink(breaking);
  newPlayer->SetActive(true);
  newPlayer->InitScreenLoop(false);
  TypeName(L"Bo");
  Players().RemoveSink(breaking);
  EXPECT_FALSE(newPlayer->IsScreenLoopRunning());
  // Cancel tells the caller that the active player is the same as before, even though a player was
  // added.
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_Cancel);
  EXPECT_EQ((std::vector<std::wstring>{L"P1", L"Bo"}), PlayerNames());
  EXPECT_EQ(L"P1", Players().GetActivePlayer()->GetName());
  // The fault covers writes only, so the list can be read back while the faulty disk is still in
  // place.
  const std::string list = mwtest::ReadFile(PlayerDocument());
  EXPECT_NE(std::string::npos, list.find("<Name>Bo</Name>")) << list;
  // The file names the active player by its id and not by its name, so the id is written out as
  // text to search for it.
  const std::string p1 = tsr::CharConv::WToU8(
      tsr::GuidFactory::Instance().CreateGuidString(Players().GetActivePlayer()->GetId()));
  EXPECT_NE(std::string::npos, list.find("<ActivePlayer>" + p1 + "</ActivePlayer>")) << list;
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos,
            log.find("Message box \"Attention\": Made but not chosen\n\nFile: PlayerManager.xml "
                     "(No space left on device)\n"))
      << log;
}

// A new player made from the list but not chosen shows in the list, which
// stays open with the player chosen before still chosen.
TEST_F(PlayerScreensTest, ANewPlayerMadeButNotChosenFromTheListShowsInIt) {
  MakePlayers(1, 1);
  OpenSelect(L"framework/Popups/SelectPlayerWithNew");
  ASSERT_EQ((std::vector<std::wstring>{L"P1"}), ShownNames());
  mwtest::FaultyFileSystem disk;
  ChoiceBreaker breaking(disk);
  Players().AddSink(breaking);
  // OnNewPlayer returns only after the popup has ended, so the name has to be typed from inside
  // its loop. The test for an active, running popup keeps the hook quiet in other frames, and as
  // Return ends the popup, "Bo" is typed once.
  hook.onFrame = [&](int) {
    if (newPlayer->IsActive() && newPlayer->IsScreenLoopRunning())
      TypeName(L"Bo");
  };
  // The list is not in the manager's tree: only the popup hears the keys.
  select->SetActive(false);
  select->OnNewPlayer();
  Players().RemoveSink(breaking);
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_Cancel);
  EXPECT_TRUE(select->IsScreenLoopRunning());
  EXPECT_EQ((std::vector<std::wstring>{L"P1", L"Bo"}), PlayerNames());
  // Checked apart from PlayerNames: the manager may know the new player while the lines still show
  // the old list. Here the list has to refresh itself after the popup ends with Cancel.
  EXPECT_EQ((std::vector<std::wstring>{L"P1", L"Bo"}), ShownNames());
  EXPECT_EQ(0, select->GetSelectedIndex());
  EXPECT_EQ(L"P1", Players().GetActivePlayer()->GetName());
}

// A change the list of players cannot keep is refused whole: the box says
// so in a sentence with the list's name and the reason (the whole path is
// for the log), and no player, no choice and no file changes.
TEST_F(PlayerScreensTest, AChangeTheListCannotKeepIsRefusedWholeInASentence) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* box;
    // Whether the list is still open afterwards. A refused switch closes it with Cancel, while a
    // refused deletion or a refused new player leaves it open.
    bool selectRuns;
  };
  const Case cases[] = {
      {"switch",
       [&] {
         Key(tsr::e_Key_Down);
         Key(tsr::e_Key_Return);
       },
       "Not changed", false},
      {"delete", [&] { Key(tsr::e_Key_Delete); }, "Not deleted", true},
      {"new player",
       [&] {
         // Switching the list off first sends the keys to the popup alone. This case leaves that
         // popup running, which does no harm as the last of the three.
         select->SetActive(false);
         newPlayer->SetActive(true);
         newPlayer->InitScreenLoop(false);
         TypeName(L"Cy");
         EXPECT_TRUE(newPlayer->IsScreenLoopRunning());
       },
       "No new player", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (select && select->IsScreenLoopRunning())
      select->QuitScreenLoop();
    Players().RemoveAllPlayers();
    MakePlayers(2, 1);
    OpenSelect();
    // Taken once the players are made and the list is open, so any difference later comes from the
    // refused action.
    const auto before = mwtest::FolderFiles(m_temp.File("appdata/UserData"));
    {
      // The block bounds the life of the fault. Once it is gone, the checks and the set-up of the
      // next round work on a sound disk.
      mwtest::FaultyFileSystem disk;
      disk.Fail(mwtest::FaultyFileSystem::e_Write, "PlayerManager.xml", ENOSPC);
      c.act();
    }
    EXPECT_EQ(c.selectRuns, select->IsScreenLoopRunning());
    if (!c.selectRuns) {
      EXPECT_TRUE(select->GetModalResult() == tsr::mr_Cancel);
    }
    EXPECT_EQ(L"P1", Players().GetActivePlayer()->GetName());
    EXPECT_EQ((std::vector<std::wstring>{L"P1", L"P2"}), PlayerNames());
    EXPECT_EQ((std::vector<std::wstring>{L"P1", L"P2"}), ShownNames());
    EXPECT_EQ(before, mwtest::FolderFiles(m_temp.File("appdata/UserData")));
    // Reading starts a new log, so each round finds its own box and not one from the round before.
    const std::string log = MainLog();
    EXPECT_NE(std::string::npos, log.find(std::string("Message box \"Attention\": ") + c.box +
                                          "\n\nFile: PlayerManager.xml (No space left on device)\n"))
        << log;
  }
}

// A change that a listener fails to follow is made whole: every other
// listener hears of it, the popups end as for a change made, and the box
// says that it was made, then the listener's own words; so for a failure of
// any kind, the framework's or the standard library's.
TEST_F(PlayerScreensTest, AChangeAListenerFailsToFollowIsMadeAndToldAsMade) {
  // One listener with three ways to fail, picked by kind before each round, so that the same
  // object serves all the combinations.
  struct Failing : tsr::PlayerManagerEventSink {
    void OnActivePlayerChanged(tsr::PlayerManager&, RefCounterPtr<tsr::Player>) override {
      if (kind == e_NotDurable)
        throw tsr::NotDurableException(L"A listener failed.");
      if (kind == e_Standard)
        throw std::runtime_error("A listener failed.");
      throw tsr::Exception(L"A listener failed.");
    }
    // The order matters: the value is also the index into the kinds texts of the trace, with
    // e_Plain as 0.
    enum e_Kind { e_Plain, e_NotDurable, e_Standard } kind = e_Plain;
  } failing;
  struct Heard : tsr::PlayerManagerEventSink {
    void OnActivePlayerChanged(tsr::PlayerManager& players, RefCounterPtr<tsr::Player>) override {
      // Asks the manager and ignores the player passed in. This proves that the change was already
      // in place when the listener was called, and not merely announced.
      active.push_back(players.GetActivePlayer()->GetName());
    }
    std::vector<std::wstring> active;
  } before, after;
  enum e_Change { e_Switch, e_Delete, e_NewPlayer };
  const char* const names[] = {"switch", "delete of the active player", "new player chosen"};
  const char* const kinds[] = {", a plain failure", ", a write not confirmed", ", a standard exception"};
  // Three kinds of failure, three changes and three places for the failing listener make 27
  // rounds, each from a fresh pair of players with P1 active.
  for (const auto kind : {Failing::e_Plain, Failing::e_NotDurable, Failing::e_Standard})
    for (const e_Change change : {e_Switch, e_Delete, e_NewPlayer}) {
      for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE(std::string(names[change]) + ", failing listener " + std::to_string(at) + kinds[kind]);
        failing.kind = kind;
        if (select && select->IsScreenLoopRunning())
          select->QuitScreenLoop();
        // The popup of a new player chosen before hears no more keys.
        newPlayer->SetActive(false);
        // Players are removed and made before the listeners are added, so the set-up leaves no
        // trace in what they hear.
        Players().RemoveAllPlayers();
        MakePlayers(2, 1);
        OpenSelect();
        MainLog(); // each read starts a new log
        before.active.clear();
        after.active.clear();
        // The failing listener first, between the two others, or last.
        tsr::PlayerManagerEventSink* order[] = {&before, &after};
        // The counter added moves on only when one of the two hearing listeners is placed. With at
        // = 1, the order is before, failing, after; with at = 0, it is failing, before, after.
        for (int i = 0, added = 0; i < 3; ++i)
          Players().AddSink(i == at ? static_cast<tsr::PlayerManagerEventSink&>(failing) : *order[added++]);
        if (change == e_Switch) {
          Key(tsr::e_Key_Down);
          Key(tsr::e_Key_Return);
        } else if (change == e_Delete) {
          Key(tsr::e_Key_Delete);
        } else {
          select->SetActive(false);
          newPlayer->SetActive(true);
          newPlayer->InitScreenLoop(false);
          TypeName(L"Cy");
        }
        Players().RemoveSink(before);
        Players().RemoveSink(after);
        Players().RemoveSink(failing);
        // Deleting the active player does not pass the role on to P2: the default player takes
        // over.
        const std::wstring active = change == e_Switch ? L"P2" : change == e_Delete ? L"Default" : L"Cy";
        EXPECT_EQ(active, Players().GetActivePlayer()->GetName());
        // A list of exactly one name: the listener heard of the change once, with the final state,
        // wherever it stood relative to the failing one.
        EXPECT_EQ(std::vector<std::wstring>{active}, before.active);
        EXPECT_EQ(std::vector<std::wstring>{active}, after.active);
        const std::vector<std::wstring> listed = change == e_Switch ? std::vector<std::wstring>{L"P1", L"P2"}
                                                 : change == e_Delete
                                                     ? std::vector<std::wstring>{L"P2"}
                                                     : std::vector<std::wstring>{L"P1", L"P2", L"Cy"};
        EXPECT_EQ(listed, PlayerNames());
        if (change == e_Switch) {
          EXPECT_FALSE(select->IsScreenLoopRunning());
          EXPECT_TRUE(select->GetModalResult() == tsr::mr_OK) << "the change was made";
        } else if (change == e_Delete) {
          EXPECT_TRUE(select->IsScreenLoopRunning());
          EXPECT_EQ(listed, ShownNames());
        } else {
          EXPECT_FALSE(newPlayer->IsScreenLoopRunning());
          EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_OK) << "the new player was chosen";
        }
        const std::string box = std::string("Message box \"Attention\": ") +
                                (change == e_Delete ? "Deleted but" : "Changed but") +
                                "\n\nA listener failed.\n";
        const std::string log = MainLog();
        const std::size_t shown = log.find(box);
        EXPECT_NE(std::string::npos, shown) << log;
        // A second search from just behind the first hit shows that the box came up once.
        EXPECT_EQ(std::string::npos, log.find(box, shown + 1)) << "told once: " << log;
        // These three belong to changes that were refused or left half done, so none may appear
        // beside the box for a change made.
        EXPECT_EQ(std::string::npos, log.find("Not changed")) << log;
        EXPECT_EQ(std::string::npos, log.find("Made but not chosen")) << log;
        EXPECT_EQ(std::string::npos, log.find("Deleted but files stayed")) << log;
      }
    }
}

// A deletion of another player whose list the disk does not confirm is made
// and told at once, over the list it changed, once; the player's files stay.
TEST_F(PlayerScreensTest, ADeletionTheDiskDoesNotConfirmIsToldOverTheList) {
  MakePlayers(2, 1);
  OpenSelect();
  RefCounterPtr<tsr::Player> p2;
  ASSERT_TRUE(Players().GetPlayer(L"P2", p2));
  const std::string folder = tsr::CharConv::WToU8(p2->DataStorage().GetDataDirectory());
  // The folder and a file are put there by the test, so that there is something a deletion could
  // take away.
  std::filesystem::create_directories(folder);
  mwtest::WriteFile(folder + "/delve.dat", "P2's game");
  // Moves from the active P1 to P2, so the deletion hits a player who is not active.
  Key(tsr::e_Key_Down);
  MainLog(); // each read starts a new log
  {
    mwtest::FaultyFileSystem disk;
    // The list itself can be written; it is the sync of its folder that fails. The deletion
    // therefore counts as made, yet it may not survive a power cut, and the game files are kept as
    // long as that is open.
    disk.Fail(mwtest::FaultyFileSystem::e_SyncFolder, "UserData", EIO);
    Key(tsr::e_Key_Delete);
  }
  EXPECT_TRUE(select->IsScreenLoopRunning());
  EXPECT_EQ((std::vector<std::wstring>{L"P1"}), PlayerNames());
  EXPECT_EQ((std::vector<std::wstring>{L"P1"}), ShownNames());
  EXPECT_EQ("P2's game", mwtest::ReadFile(folder + "/delve.dat"));
  const std::string box =
      "Message box \"Attention\": List not confirmed. Files kept.\n\nFolder: UserData (Input/output error)\n";
  const std::string log = MainLog();
  const std::size_t shown = log.find(box);
  EXPECT_NE(std::string::npos, shown) << log;
  EXPECT_EQ(std::string::npos, log.find(box, shown + 1)) << "told once: " << log;
  // A notice told by the box must not wait here as well, or the player would read it twice.
  EXPECT_TRUE(tsr::PlayerNotices::Instance().Take().empty()) << "nothing left for later";
}

// A deleted player whose files could not all be removed is gone from the
// list and the screen; the box says that files stayed behind.
TEST_F(PlayerScreensTest, ADeletionThatLeavesFilesIsDoneAndTold) {
  MakePlayers(2, 1);
  OpenSelect();
  const RefCounterPtr<tsr::Player> p1 = Players().GetActivePlayer();
  // The path is taken before the deletion, while the player is still in the list.
  const std::string folder = tsr::CharConv::WToU8(p1->DataStorage().GetDataDirectory());
  std::filesystem::create_directories(folder);
  mwtest::WriteFile(folder + "/delve.dat", "P1's game");
  {
    mwtest::FaultyFileSystem disk;
    // The fault is tied to the last part of the path, the player's own folder, so the list can
    // still be written and only the removal of the files fails.
    disk.Fail(mwtest::FaultyFileSystem::e_Remove, std::filesystem::path(folder).filename().string(), EIO);
    Key(tsr::e_Key_Delete);
  }
  EXPECT_TRUE(select->IsScreenLoopRunning());
  EXPECT_EQ((std::vector<std::wstring>{L"P2"}), PlayerNames());
  EXPECT_EQ((std::vector<std::wstring>{L"P2"}), ShownNames());
  EXPECT_TRUE(Players().GetActivePlayer()->IsDefault());
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find("Message box \"Attention\": Deleted but files stayed\n\n")) << log;
}

TEST_F(PlayerScreensTest, CancellingFollowsTheFlagAndARecreatedPopupKeepsItsState) {
  newPlayer->SetActive(true);
  newPlayer->InitScreenLoop(false);
  newPlayer->SetAllowCancel(false);
  // With cancelling switched off, neither Escape nor a click outside the popup may end it.
  Key(tsr::e_Key_Escape);
  ClickNowhere();
  EXPECT_TRUE(newPlayer->IsScreenLoopRunning());
  Find<tsr::TEdit>(*newPlayer, L"Edit")->SetKeyboardFocus();
  Type(L"Ed");
  // Kept for its address only. The popup behind it may be gone after Recreate, so it is compared
  // and not used.
  const NewPlayerScreen* old = newPlayer.Get();
  newPlayer->Recreate(tsr::ProgressInfo::NoProgress());
  ASSERT_NE(old, newPlayer.Get());
  // Looked up after Recreate, because the objects of the former popup do not belong to the new
  // one.
  const RefCounterPtr<tsr::TEdit> edit = Find<tsr::TEdit>(*newPlayer, L"Edit");
  EXPECT_EQ(L"Ed", edit->GetText());
  EXPECT_TRUE(edit->HasKeyboardFocus());
  EXPECT_FALSE(newPlayer->IsCancelAllowed());
  EXPECT_TRUE(Find<tsr::TButton>(*newPlayer, L"Cancel")->IsGrayed());
  newPlayer->SetAllowCancel(true);
  newPlayer->SetActive(true);
  newPlayer->InitScreenLoop(false);
  Key(tsr::e_Key_Escape);
  EXPECT_FALSE(newPlayer->IsScreenLoopRunning());
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_Cancel);
}

TEST_F(PlayerScreensTest, PopupsWithoutTheirRequiredPartsAreNotMade) {
  const tsr::ProgressInfo none = tsr::ProgressInfo::NoProgress();
  // Wraps the construction so that each call fits into EXPECT_THROW. The parameter select hides
  // the fixture's member of that name, which stays untouched.
  const auto make = [&](bool select, const wchar_t* path) {
    RefCounterPtr<tsr::TModalScreen> screen;
    if (select)
      screen = new SelectPlayerScreen(*manager, none, tsr::XmlPath(path));
    else
      screen = new NewPlayerScreen(*manager, none, tsr::XmlPath(path));
  };
  EXPECT_THROW(make(false, L"framework/Popups/NoEdit"), tsr::Exception);
  EXPECT_THROW(make(false, L"framework/Popups/NoOK"), tsr::Exception);
  EXPECT_THROW(make(true, L"framework/Popups/NoOffset"), tsr::Exception);
  EXPECT_THROW(make(true, L"framework/Popups/NoEntryText"), tsr::Exception);
}

TEST_F(PlayerScreensTest, TheListOpensWithTheActivePlayerOnALine) {
  struct Case {
    const char* what;
    const wchar_t* path;
    // The active player counts from 1 with 0 for none, while the selected index counts from 0 with
    // -1 for none.
    int players, active;
    unsigned lines;
    int selected, firstShown;
    // The first line shown follows from the selection, which lands on the last line when it lies
    // further down: index 9 on eight lines gives 9 - 8 + 1 = 2, so P3 to P10 show. Index 4 on four
    // lines gives 1, so P2 to P5 show.
    std::vector<std::wstring> shown;
  } const cases[] = {
      {"three players, none active", L"framework/Popups/SelectPlayer", 3, 0, 8, -1, 0, {L"P1", L"P2", L"P3"}},
      {"twelve players, the tenth active",
       L"framework/Popups/SelectPlayer",
       12,
       10,
       8,
       9,
       2,
       {L"P3", L"P4", L"P5", L"P6", L"P7", L"P8", L"P9", L"P10"}},
      {"the template is the first of four lines",
       L"framework/Popups/SelectPlayerWithNew",
       5,
       5,
       4,
       4,
       1,
       {L"P2", L"P3", L"P4", L"P5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Players().RemoveAllPlayers();
    MakePlayers(c.players, c.active);
    OpenSelect(c.path);
    EXPECT_EQ(c.lines, select->GetLineCount());
    EXPECT_EQ(c.selected, select->GetSelectedIndex());
    EXPECT_EQ(c.firstShown, select->GetFirstShown());
    EXPECT_EQ(c.shown, ShownNames());
    int checked = 0;
    for (const auto& object : select->GetObjects().GetObjectVector()) {
      auto* box = dynamic_cast<tsr::TCheckBox*>(object.Get());
      // Adds 1 for a checked box on an enabled line and 0 otherwise. The sum has to be 1 with a
      // selection and 0 without.
      checked += box && box->IsEnabled() && box->IsChecked();
    }
    EXPECT_EQ(c.selected >= 0 ? 1 : 0, checked);
  }
}

TEST_F(PlayerScreensTest, KeysMoveTheSelectionWithinTheList) {
  MakePlayers(10, 0);
  OpenSelect();
  const RefCounterPtr<tsr::TButton> up = Find<tsr::TButton>(*select, L"ScrollUp");
  const RefCounterPtr<tsr::TButton> ok = Find<tsr::TButton>(*select, L"OK");
  EXPECT_TRUE(ok->IsGrayed());
  Key(tsr::e_Key_Up);
  EXPECT_EQ(-1, select->GetSelectedIndex()) << "up with nothing selected";
  Key(tsr::e_Key_Return);
  EXPECT_TRUE(select->IsScreenLoopRunning()) << "nothing to accept";
  Key(tsr::e_Key_Down);
  EXPECT_EQ(0, select->GetSelectedIndex()) << "down with nothing selected";
  EXPECT_TRUE(up->IsGrayed());
  Key(tsr::e_Key_Up);
  EXPECT_EQ(0, select->GetSelectedIndex()) << "up on the first";
  // Nine presses go from index 0 to 9 and the other three change nothing. The selection is then on
  // the last of eight lines, so the first shown is 9 - 7 = 2.
  for (int i = 0; i < 12; ++i)
    Key(tsr::e_Key_Down);
  EXPECT_EQ(9, select->GetSelectedIndex()) << "down on the last";
  EXPECT_EQ(2, select->GetFirstShown());
  EXPECT_TRUE(Find<tsr::TButton>(*select, L"ScrollDown")->IsGrayed());
  // Eight presses go from index 9 to 1. The list stands still while the selection is between 2 and
  // 9, and scrolls by one when it passes the top line.
  for (int i = 0; i < 8; ++i)
    Key(tsr::e_Key_Up);
  EXPECT_EQ(1, select->GetSelectedIndex());
  EXPECT_EQ(1, select->GetFirstShown());
  // The slider spans the steps between players and not their number: index 1 of ten players is 1 /
  // (10 - 1).
  EXPECT_FLOAT_EQ(1.0f / 9.0f, Find<tsr::TSlider>(*select, L"Slider")->GetValue());
  Key(tsr::e_Key_Return);
  EXPECT_FALSE(select->IsScreenLoopRunning());
  EXPECT_TRUE(select->GetModalResult() == tsr::mr_OK);
  EXPECT_EQ(L"P2", Players().GetActivePlayer()->GetName());
}

TEST_F(PlayerScreensTest, TheSliderSelectsTheNearestPlayer) {
  MakePlayers(4, 0);
  OpenSelect();
  const RefCounterPtr<tsr::TSlider> slider = Find<tsr::TSlider>(*select, L"Slider");
  // Four players make three steps, so 0.5 is 1.5 steps and rounds up to index 2, while 0.49 is
  // 1.47 steps and rounds down to index 1.
  slider->SetValue(0.5f);
  EXPECT_EQ(2, select->GetSelectedIndex());
  slider->SetValue(0.49f);
  EXPECT_EQ(1, select->GetSelectedIndex());
  EXPECT_FLOAT_EQ(0.49f, slider->GetValue()) << "a dragged slider is left alone";
  // The argument false stands for the end of the drag. Index 1 of three steps then puts the slider
  // at 1/3.
  select->OnSliderChange(false);
  EXPECT_FLOAT_EQ(1.0f / 3.0f, slider->GetValue()) << "a released slider snaps to the player";

  Players().RemoveAllPlayers();
  // The loop is started again so that the popup takes up the emptied list.
  select->QuitScreenLoop();
  select->InitScreenLoop(false);
  slider->SetValue(0.7f);
  EXPECT_EQ(-1, select->GetSelectedIndex()) << "an empty list selects nothing";
  EXPECT_TRUE(Find<tsr::TButton>(*select, L"Cancel")->IsGrayed());
}

TEST_F(PlayerScreensTest, ALineSelectsItsPlayerAndTheNewPlayerLineOpensThePopup) {
  MakePlayers(3, 0);
  OpenSelect();
  std::vector<RefCounterPtr<tsr::TCheckBox>> boxes;
  for (const auto& object : select->GetObjects().GetObjectVector())
    if (auto* box = dynamic_cast<tsr::TCheckBox*>(object.Get()))
      boxes.push_back(box);
  // The template first, then the eight lines.
  ASSERT_EQ(9u, boxes.size());
  // Line k has its box at index k, as the template holds index 0. The third line shows the third
  // player, index 2, because the list is not scrolled.
  boxes[3]->SetChecked(true);
  EXPECT_EQ(2, select->GetSelectedIndex());
  boxes[3]->SetChecked(false);
  EXPECT_EQ(2, select->GetSelectedIndex()) << "unchecking selects too";
  EXPECT_TRUE(boxes[3]->IsChecked());

  // Starts as true, so the check below fails if the hook never gets to see the popup.
  bool cancelGrayed = true;
  hook.onFrame = [&](int) {
    if (!newPlayer->IsActive() || !newPlayer->IsScreenLoopRunning())
      return;
    cancelGrayed = Find<tsr::TButton>(*newPlayer, L"Cancel")->IsGrayed();
    Key(tsr::e_Key_Escape);
  };
  select->SetActive(false);
  // The popup runs inside this call, and the hook's Escape ends it. Without that key the call
  // would not come back.
  boxes[0]->SetChecked(true);
  EXPECT_FALSE(cancelGrayed) << "with players the new one can be cancelled";
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_Cancel);
  EXPECT_TRUE(select->IsScreenLoopRunning());
  EXPECT_FALSE(boxes[0]->IsChecked()) << "the new-player line is never shown checked";
}

TEST_F(PlayerScreensTest, DeletingAsksWithTheNameAndOnlyYesDeletes) {
  MakePlayers(3, 3);
  OpenSelect();
  ASSERT_EQ(2, select->GetSelectedIndex());
  select->answer = tsr::mr_No;
  Key(tsr::e_Key_Delete);
  // Fatal on purpose, since the next line reads the first element.
  ASSERT_EQ(1u, select->asked.size());
  // Refers into the vector, so it holds only until the next question is added by the second Delete
  // below.
  const tsr::MessageDefinition& asked = select->asked[0];
  EXPECT_EQ(L"Delete", asked.header);
  EXPECT_EQ(L"Delete P3 for good", asked.text);
  EXPECT_EQ((std::vector<tsr::e_MessageButton>{tsr::e_MessageButton_Yes, tsr::e_MessageButton_No}),
            asked.buttons);
  EXPECT_TRUE(asked.destructive) << "Return keeps the player";
  EXPECT_EQ(3u, PlayerNames().size());

  select->answer = tsr::mr_Yes;
  Key(tsr::e_Key_Delete);
  EXPECT_EQ((std::vector<std::wstring>{L"P1", L"P2"}), PlayerNames());
  EXPECT_TRUE(Players().GetActivePlayer()->IsDefault()) << "the deleted player was active";
  // The last of three lines is gone, so the selection moves from index 2 to the new last one.
  // Selecting P2 does not make it active.
  EXPECT_EQ(1, select->GetSelectedIndex());
  EXPECT_EQ((std::vector<std::wstring>{L"P1", L"P2"}), ShownNames());
  EXPECT_TRUE(select->IsScreenLoopRunning());
}

TEST_F(PlayerScreensTest, DeletingTheOnlyPlayerForcesANewOne) {
  MakePlayers(1, 1);
  OpenSelect();
  // Both start with the value that fails the checks, so a popup that never opened would be
  // noticed.
  bool cancelGrayed = false, stayedOpen = false;
  hook.onFrame = [&](int) {
    if (!newPlayer->IsActive() || !newPlayer->IsScreenLoopRunning())
      return;
    cancelGrayed = Find<tsr::TButton>(*newPlayer, L"Cancel")->IsGrayed();
    // Both ways out are tried before the name is typed, because the name ends the popup and with
    // it the nested loop.
    Key(tsr::e_Key_Escape);
    ClickNowhere();
    stayedOpen = newPlayer->IsScreenLoopRunning();
    TypeName(L"Fay");
  };
  // The list is not in the manager's tree: only the popup hears the keys.
  select->SetActive(false);
  // Called directly, as the inactive list hears no Delete key. It comes back once the popup it
  // forced open has ended.
  select->OnDelete();
  EXPECT_TRUE(cancelGrayed);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ((std::vector<std::wstring>{L"Fay"}), PlayerNames());
  EXPECT_FALSE(select->IsScreenLoopRunning()) << "the new player is the chosen one";
  EXPECT_TRUE(select->GetModalResult() == tsr::mr_OK);
}

TEST_F(PlayerScreensTest, AFailedActivationEndsWithCancel) {
  MakePlayers(2, 0);
  OpenSelect();
  // With no active player nothing is selected, so Down picks P1. The storage breaks after that,
  // and the failure falls on the activation alone.
  Key(tsr::e_Key_Down);
  BreakPlayerStorage();
  Key(tsr::e_Key_Return);
  MendPlayerStorage();
  EXPECT_FALSE(select->IsScreenLoopRunning());
  EXPECT_TRUE(select->GetModalResult() == tsr::mr_Cancel);
  EXPECT_NE(std::string::npos, MainLog().find("Message box \"Attention\""));
}

TEST_F(PlayerScreensTest, ATouchDragsTheListByWholeLines) {
  MakePlayers(12, 0);
  OpenSelect();
  const tsr::RectT<float> line0 = LineTexts()[0]->GetText().GetPlacementRect(true);
  const tsr::CoordConv conv = select->GetCoordConv();
  // The middle of a line, given a line height of 20 in the screen's own units. Touches arrive in
  // window coordinates, hence the conversion.
  const auto at = [&](int line) {
    return conv.WorldToWindow(tsr::PointT<float>(line0.left + 5, line0.top + 20.0f * line + 10));
  };
  tsr::TouchInput& touch = window->GetTouchInput();
  touch.FireTouchesBegan({tsr::TouchInfo(at(3), tsr::e_TouchPhase_Began)});
  touch.FireTouchesMoved({tsr::TouchInfo(at(4), tsr::e_TouchPhase_Moved)});
  EXPECT_EQ(0, select->GetFirstShown()) << "nothing above the first player";
  touch.FireTouchesMoved({tsr::TouchInfo(at(2), tsr::e_TouchPhase_Moved)});
  EXPECT_EQ(1, select->GetFirstShown()) << "the anchor stayed on line 3";
  touch.FireTouchesMoved({tsr::TouchInfo(at(0), tsr::e_TouchPhase_Moved)});
  EXPECT_EQ(3, select->GetFirstShown());
  touch.FireTouchesEnded({tsr::TouchInfo(at(0), tsr::e_TouchPhase_Ended)});
  touch.FireTouchesMoved({tsr::TouchInfo(at(5), tsr::e_TouchPhase_Moved)});
  EXPECT_EQ(3, select->GetFirstShown()) << "the drag ended";
  // Dragging scrolls without choosing: the touch began and ended on lines with players, and still
  // none is selected.
  EXPECT_EQ(-1, select->GetSelectedIndex());
}

} // namespace
