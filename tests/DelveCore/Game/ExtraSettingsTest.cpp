/*
 * Checks two game options, expert mode and parallax, that one process-wide observer holds in
 * memory for the active player and keeps in that player's "framework" document. The tests change
 * them through the observer's setters or by playing a settings screen, then read the document back
 * with a separate reader, so that memory and disk are judged apart. Because observer and player
 * manager are shared instances, the order of player switches, screen runs and checks inside a test
 * matters. The last two tests put faults on the document's file to see which values stay in effect
 * and what is written.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include "Support/FaultyFileSystem.h"
#include "Support/WhiteBmp.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>

#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/TModalScreen.h>
#include <Tessera/Nucleus/CharConv.h>

#include <cerrno>
#include <filesystem>

using DelveCore::GameExtraSettingsObserver;
using tsr::RefCounterPtr;

namespace {

// Two screens for RunScreen: the second has no ParallaxScroll box, so the lookup of that box fails
// there. The box is named ParallaxScroll while the stored key is ParallaxEnabled.
const char* const c_ProjectXml = R"(<project><Screens>
  <Settings><Width>400</Width><Height>300</Height><TCheckBox>
    <ExpertMode><Source>gfx/box</Source><Position>10,10</Position></ExpertMode>
    <ParallaxScroll><Source>gfx/box</Source><Position>10,60</Position></ParallaxScroll>
  </TCheckBox></Settings>
  <ExpertOnly><Width>400</Width><Height>300</Height><TCheckBox>
    <ExpertMode><Source>gfx/box</Source><Position>10,10</Position></ExpertMode>
  </TCheckBox></ExpertOnly>
</Screens></project>)";

class ExtraSettingsTest : public objtest::ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    // Writes six images, from box_true_s.bmp to box_false_g.bmp: the "gfx/box" source of the XML
    // with a checked state and a suffix added.
    for (const char* look : {"_true", "_false"}) {
      for (const char* suffix : {"_s", "_m", "_g"})
        Put(std::string("GameData/gfx/box") + look + suffix + ".bmp", mwtest::WhiteBmp(30, 30));
    }
    // Must follow the writes above, so that nothing cached earlier stands in for the new project
    // file.
    tsr::ResourceLoader::Instance().ClearCache();
  }

  // Reads through a new reader, so the answer comes from the player's storage and not from the
  // observer's memory. A missing key also gives false; a test that must tell the two apart asks
  // IsExist for the document.
  static bool Stored(tsr::Player& player, const wchar_t* key) {
    const tsr::PlayerDataReader reader(player.DataStorage(), L"framework");
    return reader.Xml().Get<bool>(key, false);
  }
  // The new player comes back through the second argument. It is not made active here: tests that
  // need that call SetActivePlayer themselves.
  static RefCounterPtr<tsr::Player> NewPlayer(const wchar_t* name) {
    RefCounterPtr<tsr::Player> player;
    tsr::PlayerManager::Instance().CreateNewPlayer(name, player);
    return player;
  }

  // Runs the settings screen at the path: ticks the boxes as given, then
  // ends it with the result.
  void RunScreen(const wchar_t* path, bool expert, bool parallax, tsr::e_ModalResult result) {
    RefCounterPtr<tsr::TModalScreen> screen =
        new tsr::TModalScreen(*context, tsr::ProgressInfo::NoProgress(),
                              tsr::TScreenSettings(path, tsr::e_TScreenType_Popup, nullptr));
    GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
    // Attached before the loop starts, because the boxes have to show the current options as soon
    // as InitScreenLoop returns.
    observer.AttachToSettingsScreen(screen.Get());
    screen->SetActive(true);
    screen->InitScreenLoop(false);
    RefCounterPtr<tsr::TCheckBox> box;
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(screen->GetObjects().GetObject(L"ExpertMode", box));
    EXPECT_EQ(observer.GetExpertMode(), box->IsChecked());
    box->SetChecked(expert);
    // On a screen without this box the block is skipped and the parallax argument has no effect.
    if (screen->GetObjects().GetObject(L"ParallaxScroll", box)) {
      EXPECT_EQ(observer.IsParallaxEnabled(), box->IsChecked());
      box->SetChecked(parallax);
    }
    // The result decides what becomes of the ticks: mr_OK takes them over and stores them,
    // mr_Cancel leaves options and document alone.
    screen->QuitScreenLoop(tsr::ModalResult(result));
    // The screen is detached: later loops change nothing.
    screen->InitScreenLoop(false);
    // Ending with mr_OK makes this a real check: after a cancelled run the boxes are still ticked,
    // so an observer that was still attached would now store them and the caller's checks would
    // fail.
    screen->QuitScreenLoop(tsr::ModalResult(tsr::mr_OK));
  }
};

TEST_F(ExtraSettingsTest, OptionsAreThePlayersOwn) {
  GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
  EXPECT_FALSE(observer.GetExpertMode());
  EXPECT_EQ(DelveCore::GetDefaultParallaxEnabled(), observer.IsParallaxEnabled());
  tsr::PlayerManager& players = tsr::PlayerManager::Instance();
  const RefCounterPtr<tsr::Player> a = NewPlayer(L"Anna");
  const RefCounterPtr<tsr::Player> b = NewPlayer(L"Ben");
  players.SetActivePlayer(*b);
  observer.SetParallaxEnabled(true);
  players.SetActivePlayer(*a);
  // Ben's true must not carry over to Anna when she becomes active.
  EXPECT_FALSE(observer.IsParallaxEnabled());
  observer.SetExpertMode(true);
  // A's options were written before B's took effect.
  players.SetActivePlayer(*b);
  EXPECT_TRUE(Stored(*a, L"ExpertMode"));
  EXPECT_FALSE(observer.GetExpertMode());
  EXPECT_TRUE(observer.IsParallaxEnabled());
  EXPECT_TRUE(Stored(*b, L"ParallaxEnabled"));
}

TEST_F(ExtraSettingsTest, TheDefaultPlayersOptionsGoToANewPlayer) {
  GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
  // No player has been created yet, so this sets the option of the default player.
  observer.SetExpertMode(true);
  const RefCounterPtr<tsr::Player> first = NewPlayer(L"First");
  // Checked before First is made active: the option is handed over during creation.
  EXPECT_TRUE(Stored(*first, L"ExpertMode"));
  tsr::PlayerManager::Instance().SetActivePlayer(*first);
  const RefCounterPtr<tsr::Player> second = NewPlayer(L"Second");
  EXPECT_FALSE(Stored(*second, L"ExpertMode")) << "a real player was active";
}

TEST_F(ExtraSettingsTest, TheSettingsScreenShowsAndStoresTheOptions) {
  GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
  tsr::Player& player = *tsr::PlayerManager::Instance().GetActivePlayer();
  // Both boxes are ticked and then cancelled, so options that changed here could only come from
  // the cancelled ticks.
  RunScreen(L"project/Screens/Settings", true, true, tsr::mr_Cancel);
  EXPECT_FALSE(observer.GetExpertMode());
  EXPECT_FALSE(observer.IsParallaxEnabled());
  EXPECT_FALSE(player.DataStorage().IsExist(L"framework")) << "a cancel writes nothing";

  RunScreen(L"project/Screens/Settings", true, true, tsr::mr_OK);
  EXPECT_TRUE(observer.GetExpertMode());
  EXPECT_TRUE(observer.IsParallaxEnabled());
  EXPECT_TRUE(Stored(player, L"ExpertMode"));
  EXPECT_TRUE(Stored(player, L"ParallaxEnabled"));

  // Without a parallax box the option keeps its value.
  RunScreen(L"project/Screens/ExpertOnly", false, false, tsr::mr_OK);
  // The unticked expert box was taken over, while the false passed for parallax had no box to act
  // on.
  EXPECT_FALSE(observer.GetExpertMode());
  EXPECT_TRUE(observer.IsParallaxEnabled());
}

// A write of the options that fails is told to the player; the options stay
// in effect and the screen is let go all the same.
TEST_F(ExtraSettingsTest, AFailedWriteKeepsTheOptionsInMemory) {
  GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
  tsr::Player& player = *tsr::PlayerManager::Instance().GetActivePlayer();
  mwtest::FaultyFileSystem disk;
  // Writes to the options document now fail with a full disk; the screen run below still has to
  // complete.
  disk.Fail(mwtest::FaultyFileSystem::e_Write, "framework.dat", ENOSPC);
  RunScreen(L"project/Screens/Settings", true, true, tsr::mr_OK);
  EXPECT_TRUE(observer.GetExpertMode());
  EXPECT_TRUE(observer.IsParallaxEnabled());
  // A second change means a second failed write with the same cause, yet one notice is expected
  // below.
  observer.SetExpertMode(false);
  EXPECT_FALSE(observer.GetExpertMode());
  EXPECT_FALSE(player.DataStorage().IsExist(L"framework"));
  const std::vector<std::wstring> told = tsr::PlayerNotices::Instance().Take();
  ASSERT_EQ(1u, told.size()) << "once for the one cause";
  // The notice carries the system's own text for ENOSPC.
  EXPECT_NE(std::wstring::npos, told[0].find(L"No space left on device"));
}

// A damaged or empty document gives the defaults (a damaged one is set
// aside); one that cannot be read gives them too but is never written over.
TEST_F(ExtraSettingsTest, AnUnusableDocumentGivesTheDefaults) {
  // An error of 0 means that no fault is put on the file; setAside tells whether a ".bad" copy is
  // expected.
  struct Case {
    const char* what;
    std::string content;
    int error;
    bool setAside;
  };
  // The damaged text breaks off inside a value. The unreadable one is well formed and says true,
  // so getting false for it shows that its content was not used.
  for (const Case& c :
       {Case{"damaged", "<framework><ExpertMode>tr", 0, true}, Case{"empty", "", 0, false},
        Case{"unreadable", "<framework><ExpertMode>true</ExpertMode></framework>", EIO, false}}) {
    tsr::Player& player = *tsr::PlayerManager::Instance().GetActivePlayer();
    const std::string path = tsr::CharConv::WToU8(player.DataStorage().GetDataFilePath(L"framework"));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The damaged case runs first and leaves a ".bad" copy, which would make the next case fail if
    // it stayed.
    std::filesystem::remove(path + ".bad");
    mwtest::WriteFile(path, c.content);
    mwtest::FaultyFileSystem disk;
    if (c.error)
      disk.Fail(mwtest::FaultyFileSystem::e_Read, "framework.dat", c.error);
    GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
    observer.LoadModeSettings(player);
    EXPECT_FALSE(observer.GetExpertMode()) << c.what;
    // Changing an option triggers a write, which shows whether the document may be replaced: it is
    // for the damaged and the empty case, but not for the unreadable one.
    observer.SetParallaxEnabled(true);
    EXPECT_EQ(c.setAside, mwtest::FileExists(path + ".bad")) << c.what;
    // With a read error the file must still hold exactly what was put there.
    if (c.error)
      EXPECT_EQ(c.content, mwtest::ReadFile(path)) << c.what;
    else
      EXPECT_TRUE(Stored(player, L"ParallaxEnabled")) << c.what;
  }
}

} // namespace
