#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include "Support/WhiteBmp.h"

#include <DelveCore/Game/GameExtraSettingsObserver.h>

#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TCheckBox.h>
#include <Tessera/Game/TModalScreen.h>

using DelveCore::GameExtraSettingsObserver;
using tsr::RefCounterPtr;

namespace {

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
    for (const char* look : {"_true", "_false"}) {
      for (const char* suffix : {"_s", "_m", "_g"})
        Put(std::string("GameData/gfx/box") + look + suffix + ".bmp", mwtest::WhiteBmp(30, 30));
    }
    tsr::ResourceLoader::Instance().ClearCache();
  }

  static bool Stored(tsr::Player& player, const wchar_t* key) {
    const tsr::PlayerDataReader reader(player.DataStorage(), L"framework");
    return reader.Xml().Get<bool>(key, false);
  }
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
    observer.AttachToSettingsScreen(screen.Get());
    screen->SetActive(true);
    screen->InitScreenLoop(false);
    RefCounterPtr<tsr::TCheckBox> box;
    ASSERT_TRUE(screen->GetObjects().GetObject(L"ExpertMode", box));
    EXPECT_EQ(observer.GetExpertMode(), box->IsChecked());
    box->SetChecked(expert);
    if (screen->GetObjects().GetObject(L"ParallaxScroll", box)) {
      EXPECT_EQ(observer.IsParallaxEnabled(), box->IsChecked());
      box->SetChecked(parallax);
    }
    screen->QuitScreenLoop(tsr::ModalResult(result));
    // The screen is detached: later loops change nothing.
    screen->InitScreenLoop(false);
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
  observer.SetExpertMode(true);
  const RefCounterPtr<tsr::Player> first = NewPlayer(L"First");
  EXPECT_TRUE(Stored(*first, L"ExpertMode"));
  tsr::PlayerManager::Instance().SetActivePlayer(*first);
  const RefCounterPtr<tsr::Player> second = NewPlayer(L"Second");
  EXPECT_FALSE(Stored(*second, L"ExpertMode")) << "a real player was active";
}

TEST_F(ExtraSettingsTest, TheSettingsScreenShowsAndStoresTheOptions) {
  GameExtraSettingsObserver& observer = GameExtraSettingsObserver::Instance();
  tsr::Player& player = *tsr::PlayerManager::Instance().GetActivePlayer();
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
  EXPECT_FALSE(observer.GetExpertMode());
  EXPECT_TRUE(observer.IsParallaxEnabled());
}

} // namespace
