#include "PlayersFixture.h"
#include "Support/FaultyFileSystem.h"

#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>

#include <cerrno>

using namespace tsr;

namespace {

class PlayerNoticesTest : public mwtest::PlayersFixture {};

// The player's settings are read before any language is chosen: what the
// player is told about them is composed when it is shown, in the language
// chosen by then, with the reason.
TEST_F(PlayerNoticesTest, TextsAreComposedInTheLanguageChosenWhenTheyAreTaken) {
  const PlayerDataStorage& storage = PlayerManager::Instance().GetDefaultPlayer()->DataStorage();
  const std::string folder = "00000000-0000-0000-0000-000000000000/";
  PutUserData(folder + "framework.dat", "<framework><Settings>");
  PutUserData(folder + "progress.dat", "<progress/>");
  {
    mwtest::FaultyFileSystem disk;
    disk.Fail(mwtest::FaultyFileSystem::e_Read, "progress.dat", EACCES);
    PlayerDataReader settings(storage, L"framework");
    PlayerDataReader progress(storage, L"progress");
  }

  ResourceLoader::Instance().SetLanguageId(L"DE");
  PutData("GameData/xml/text_framework.xml",
          "<Texts><Errors><DocumentRead><DE>Nicht gelesen.</DE></DocumentRead>"
          "<DocumentDamaged><DE>Beiseitegelegt.</DE></DocumentDamaged></Errors></Texts>");
  const std::vector<std::wstring> told = PlayerNotices::Instance().Take();
  ASSERT_EQ(2u, told.size());
  const std::string damaged = CharConv::WToU8(told[0]);
  const std::string unread = CharConv::WToU8(told[1]);
  EXPECT_EQ(0u, damaged.find("Beiseitegelegt.\n\n")) << damaged;
  EXPECT_TRUE(mwtest::Contains(damaged, "framework.dat.bad")) << damaged;
  EXPECT_EQ(0u, unread.find("Nicht gelesen.\n\n")) << unread;
  EXPECT_TRUE(mwtest::Contains(unread, "Permission denied")) << unread;
  EXPECT_TRUE(PlayerNotices::Instance().Take().empty());
}

} // namespace
