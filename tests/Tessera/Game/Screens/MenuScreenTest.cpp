/*
 * Drives the standard menu screen with keys, direct button signals and a per-frame hook, and
 * checks how it ends, whom it greets and when it asks for a new player. A popup runs its own loop
 * inside the call that opens it, so a test must set hook.onFrame before that call and answer the
 * popup from within the hook; the values it records are checked once the call is back. Tests that
 * need no popup start the menu's loop state by hand and send it input directly.
 */
#include "Tessera/Game/Screens/PlayerScreensSupport.h"

#include <Tessera/Game/GameEngine.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Sound/Sound.h>

using namespace screentest;
using tsr::MenuScreen;
using tsr::ModalResult;
using tsr::NewPlayerScreen;
using tsr::RefCounterPtr;
using tsr::ScreenRefCounterPtr;

namespace {

class MenuScreenTest : public PlayerScreensFixture {
protected:
  // The base must come first, because it creates the manager that both screens are taken from.
  // newPlayer is fetched up front so that a hook can watch the popup the menu opens.
  void SetUp() override {
    PlayerScreensFixture::SetUp();
    menu = Standard<MenuScreen>(tsr::e_StandardScreenType_Menu);
    ASSERT_TRUE(menu);
    newPlayer = Standard<NewPlayerScreen>(tsr::e_StandardScreenType_NewPlayer);
    ASSERT_TRUE(newPlayer);
  }
  // Both screens are let go before the base releases the manager's screens and then the manager
  // itself.
  void TearDown() override {
    menu = nullptr;
    newPlayer = nullptr;
    PlayerScreensFixture::TearDown();
  }
  std::wstring Welcome() const { return Find<tsr::TText>(*menu, L"Welcome1")->GetText().GetText(); }
  // Signals the button's click event without the mouse, so the outcome does not depend on where
  // the layout puts the button. A failed ASSERT_TRUE leaves only this helper, not the calling
  // test.
  void Click(const std::wstring& button) {
    const RefCounterPtr<tsr::TButton> found = Find<tsr::TButton>(*menu, button);
    ASSERT_TRUE(found);
    found->Signal(&tsr::TButtonEventSink::OnButtonClick, *found);
  }

  ScreenRefCounterPtr<MenuScreen> menu;
  ScreenRefCounterPtr<NewPlayerScreen> newPlayer;
};

TEST_F(MenuScreenTest, TheFirstActiveFrameForcesANewPlayerWhoIsThenGreeted) {
  bool cancelGrayed = false;
  int popupFrame = 0;
  // popupFrame doubles as a guard: hook frames count from 1, so 0 means the popup has not been
  // answered yet, and the input is sent in one frame only.
  hook.onFrame = [&](int frame) {
    if (!newPlayer->IsActive() || popupFrame)
      return;
    popupFrame = frame;
    cancelGrayed = Find<tsr::TButton>(*newPlayer, L"Cancel")->IsGrayed();
    // Escape and the click come before the name, while the popup could still be cancelled by
    // mistake; only then does Return accept it.
    Key(tsr::e_Key_Escape);
    ClickNowhere();
    EXPECT_TRUE(newPlayer->IsScreenLoopRunning()) << "no way to cancel";
    Type(L"Ann");
    Key(tsr::e_Key_Return);
  };
  manager->ShowMainScreen(*menu, true, 0.0);

  ASSERT_GT(popupFrame, 0) << "the popup never opened";
  EXPECT_TRUE(cancelGrayed);
  EXPECT_TRUE(newPlayer->GetModalResult() == tsr::mr_OK);
  EXPECT_TRUE(menu->GetModalResult() == std::wstring(L"ChangePlayer"));
  const RefCounterPtr<tsr::Player> active = Players().GetActivePlayer();
  EXPECT_EQ(L"Ann", active->GetName());
  EXPECT_TRUE(mwtest::FileExists(PlayerDocument()));
  EXPECT_TRUE(std::filesystem::is_directory(tsr::CharConv::WToU8(active->DataStorage().GetDataDirectory())));
  // The loop is over by now, so the scene is calculated by hand to refresh the greeting for the
  // new player.
  menu->CalcScene();
  EXPECT_EQ(L"Hello Ann and Ann", Welcome());
}

TEST_F(MenuScreenTest, TheDefaultPlayerIsGreetedWithTheDefaultNameAndTheVersionIsFilledIn) {
  const RefCounterPtr<tsr::TText> welcome = Find<tsr::TText>(*menu, L"Welcome1");
  EXPECT_FALSE(welcome->IsEnabled()) << "the raw template is never drawn";
  // Not active: the prompt waits.
  menu->CalcScene();
  EXPECT_TRUE(welcome->IsEnabled());
  EXPECT_EQ(L"Hello Guest and Guest", Welcome());
  int major = 0, minor = 0, build = 0;
  tsr::GameEngine::GetGameVersion(major, minor, build);
  EXPECT_EQ(L"v" + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build),
            Find<tsr::TText>(*menu, L"Version")->GetText().GetText());
  // Each placeholder is replaced in one pass. In the next check the inserted name is itself the
  // placeholder, and a search that started again at the inserted text would keep finding it.
  EXPECT_EQ(L"a Bo b Bo", menu->ReplacePlayerTemplate(L"a {PlayerName} b {PlayerName}", L"Bo"));
  EXPECT_EQ(L"{PlayerName}!", menu->ReplacePlayerTemplate(L"{PlayerName}!", L"{PlayerName}"))
      << "a name that looks like the placeholder is put in once";
}

TEST_F(MenuScreenTest, EscapeAndExitEndTheMenuUnlessQuittingIsPrevented) {
  struct Case {
    const char* what;
    bool prevent;
    bool escape;
    bool closed;
  } const cases[] = {
      {"escape", false, true, true},
      {"exit", false, false, true},
      {"escape while prevented", true, true, false},
      {"exit while prevented", true, false, false},
  };
  menu->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the loop state afresh for each case, so an ended loop or a result from the case
    // before cannot leak into the next one.
    menu->InitScreenLoop(false);
    context->SetPreventQuitFlag(c.prevent);
    if (c.escape)
      Key(tsr::e_Key_Escape);
    else
      Click(L"Exit");
    EXPECT_EQ(c.closed, !menu->IsScreenLoopRunning());
    // A result only where the menu ended: a running one keeps the loop's reset value.
    if (c.closed) {
      EXPECT_TRUE(menu->GetModalResult() == tsr::mr_Cancel);
    }
  }
  // The last case leaves the flag set, so it is taken back before the context is torn down.
  context->SetPreventQuitFlag(false);
  menu->SetActive(false);
}

TEST_F(MenuScreenTest, AnUnknownButtonEndsTheMenuWithItsName) {
  menu->InitScreenLoop(false);
  Click(L"Play");
  EXPECT_FALSE(menu->IsScreenLoopRunning());
  EXPECT_TRUE(menu->GetModalResult() == tsr::mr_Custom);
  EXPECT_EQ(L"Play", menu->GetModalResult().GetName());
}

TEST_F(MenuScreenTest, ChangePlayerWithOnlyTheDefaultPlayerOffersTheDefaultNameAndCancel) {
  std::wstring offered;
  // Starts as true, the opposite of what is expected, so a popup that never opens fails the test
  // as well.
  bool cancelGrayed = true;
  hook.onFrame = [&](int) {
    // The loop is checked too, so that Escape is not sent again to a popup that has already ended
    // but is still active.
    if (!newPlayer->IsActive() || !newPlayer->IsScreenLoopRunning())
      return;
    offered = Find<tsr::TEdit>(*newPlayer, L"Edit")->GetText();
    cancelGrayed = Find<tsr::TButton>(*newPlayer, L"Cancel")->IsGrayed();
    Key(tsr::e_Key_Escape);
  };
  const ModalResult result = menu->OnSelectPlayer();
  EXPECT_TRUE(result == tsr::mr_Cancel);
  EXPECT_EQ(L"Guest", offered);
  EXPECT_FALSE(cancelGrayed);
  EXPECT_TRUE(PlayerNames().empty());
}

TEST_F(MenuScreenTest, SelectingAnotherPlayerEndsTheMenuWithChangePlayer) {
  AddPlayer(L"Ann");
  const RefCounterPtr<tsr::Player> bo = AddPlayer(L"Bo");
  ScreenRefCounterPtr<tsr::SelectPlayerScreen> select =
      Standard<tsr::SelectPlayerScreen>(tsr::e_StandardScreenType_SelectPlayer);
  menu->InitScreenLoop(false);
  hook.onFrame = [&](int) {
    if (!select->IsActive() || !select->IsScreenLoopRunning())
      return;
    // Two steps down reach Bo in the list and Return accepts him.
    Key(tsr::e_Key_Down);
    Key(tsr::e_Key_Down);
    Key(tsr::e_Key_Return);
  };
  Click(L"ChangePlayer");
  EXPECT_TRUE(select->GetModalResult() == tsr::mr_OK);
  EXPECT_EQ(bo, Players().GetActivePlayer());
  EXPECT_FALSE(menu->IsScreenLoopRunning());
  EXPECT_TRUE(menu->GetModalResult() == std::wstring(L"ChangePlayer"));
}

TEST_F(MenuScreenTest, AMenuThatNeverWantsThePromptNeverShowsIt) {
  class QuietMenu : public MenuScreen {
  public:
    using MenuScreen::MenuScreen;
    bool IsTimeToShowNewPlayer(bool, bool& keepAsking) const override {
      // The counter is mutable because the override is const. Setting keepAsking to false is what
      // stops further questions, hence one call over many frames.
      ++asked;
      keepAsking = false;
      return false;
    }
    mutable int asked = 0;
  };
  const RefCounterPtr<QuietMenu> quiet =
      new QuietMenu(*manager, tsr::ProgressInfo::NoProgress(), tsr::XmlPath(L"framework/Screens/Menu"));
  bool shown = false;
  hook.onFrame = [&](int) { shown = shown || newPlayer->IsActive(); };
  manager->ShowMainScreen(*quiet, true, 0.2);
  EXPECT_FALSE(shown);
  EXPECT_EQ(1, quiet->asked) << "asked once, then never again";
}

class MenuWithoutSoundTest : public MenuScreenTest {
protected:
  // The probe is replaced before the base SetUp, so everything the fixture builds already finds no
  // sound; it is put back only after the base TearDown.
  void SetUp() override {
    tsr::Sound::InstanceProbe() = [] { return false; };
    MenuScreenTest::SetUp();
  }
  void TearDown() override {
    MenuScreenTest::TearDown();
    tsr::Sound::InstanceProbe() = &tsr::Sound::IsSoundAvailableImpl;
  }
};

TEST_F(MenuWithoutSoundTest, TheMissingSoundIsToldOncePerRun) {
  ASSERT_FALSE(tsr::Sound::Instance().IsSoundHardwareAvailable());
  menu->OnScreenShow();
  menu->OnScreenShow();
  // A second instance stays silent too, since the flag that remembers the message belongs to the
  // class and not to one menu. The fixture sets it to true again for every test.
  const RefCounterPtr<MenuScreen> another =
      new MenuScreen(*manager, tsr::ProgressInfo::NoProgress(), tsr::XmlPath(L"framework/Screens/Menu"));
  another->OnScreenShow();
  EXPECT_EQ(1, Occurrences(MainLog(), "No sound output was found"));
}

TEST_F(MenuScreenTest, WithSoundNothingIsTold) {
  ASSERT_TRUE(tsr::Sound::Instance().IsSoundHardwareAvailable());
  menu->OnScreenShow();
  EXPECT_EQ(0, Occurrences(MainLog(), "No sound output was found"));
  EXPECT_TRUE(MenuScreen::c_ShowSoundMessage);
}

} // namespace
