/*
 * Loads the menu and the player popups from the framework files of the source tree and checks
 * their texts, the question asked before a player is deleted, and that the player texts exist in
 * English and German. Setup replaces the fixture's framework files with the real ones and picks
 * English. A select screen with a scripted answer takes the place of the dialog, so a deletion can
 * be tried without a user.
 */
#include "Tessera/Game/Screens/PlayerScreensSupport.h"

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Nucleus/CharConv.h>

#include <filesystem>

using namespace screentest;
using tsr::RefCounterPtr;
using tsr::ScreenRefCounterPtr;

namespace {

// Answers no to every deletion and keeps what it was asked.
class RefusingSelect : public tsr::SelectPlayerScreen {
public:
  explicit RefusingSelect(tsr::ScreenManager& manager)
      : SelectPlayerScreen(manager, tsr::ProgressInfo::NoProgress(),
                           tsr::XmlPath(L"framework/Popups/SelectPlayer")) {}
  // Stands in for showing the question: the definition is stored for the test to inspect, and the
  // answer no makes the deletion stop there.
  tsr::e_ModalResult AskToDelete(const tsr::MessageDefinition& definition) override {
    asked.push_back(definition);
    return tsr::mr_No;
  }
  std::vector<tsr::MessageDefinition> asked;
};

// The committed framework settings, texts and pictures of the menu and the
// player popups; letter fonts stand in for the fonts the build makes.
class DemoPlayerScreensTest : public PlayerScreensFixture {
protected:
  void SetUp() override {
    PlayerScreensFixture::SetUp();
    const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
    for (const char* file : {"xml/framework.xml", "xml/text_framework.xml", "gfx/framework"}) {
      const std::filesystem::path target = m_temp.Path() + "/data/GameData/" + file;
      // Whatever the base fixture put here is removed first, because the copy below has no
      // overwrite option and would fail on an existing file. It also keeps old pictures from
      // mixing with the copied ones.
      std::filesystem::remove_all(target);
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy(source / file, target, std::filesystem::copy_options::recursive);
    }
    PutFont("Text", 8);
    PutFont("Caption", 8);
    PutFont("Button", 8);
    // The cache is emptied once files and fonts are in place, and the language is set explicitly
    // because the expected texts are English while another test here ends in German.
    tsr::ResourceLoader::Instance().ClearCache();
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
  }
};

TEST_F(DemoPlayerScreensTest, TheMenuAndThePlayerPopupsLoad) {
  const ScreenRefCounterPtr<tsr::MenuScreen> menu = Standard<tsr::MenuScreen>(tsr::e_StandardScreenType_Menu);
  ASSERT_TRUE(menu);
  for (const wchar_t* button : {L"ChangePlayer", L"Play", L"Exit"})
    EXPECT_TRUE(Find<tsr::TButton>(*menu, button)) << tsr::CharConv::WToU8(button);
  // The menu is calculated once before its texts are read.
  menu->CalcScene();
  EXPECT_EQ(L"Welcome, Guest!", Find<tsr::TText>(*menu, L"Welcome1")->GetText().GetText());
  // A brace left in the text would mean that a placeholder was not replaced.
  EXPECT_EQ(std::wstring::npos, Find<tsr::TText>(*menu, L"Version")->GetText().GetText().find(L'{'))
      << "the version is filled in";

  const ScreenRefCounterPtr<tsr::NewPlayerScreen> newPlayer =
      Standard<tsr::NewPlayerScreen>(tsr::e_StandardScreenType_NewPlayer);
  ASSERT_TRUE(newPlayer);
  EXPECT_TRUE(Find<tsr::TButton>(*newPlayer, L"Cancel"));

  AddPlayer(L"Ann");
  const RefCounterPtr<RefusingSelect> select = new RefusingSelect(*manager);
  select->InitScreenLoop(false);
  // Ann is the only player, yet there are five lines: the line count does not follow the number of
  // players.
  EXPECT_EQ(5u, select->GetLineCount());
  // Moves the selection before deleting; the question recorded next must name Ann.
  select->OnNext();
  select->OnDelete();
  ASSERT_EQ(1u, select->asked.size());
  EXPECT_EQ(L"Delete player", select->asked[0].header);
  EXPECT_EQ(L"Delete Ann and all of the player's games?", select->asked[0].text);
  EXPECT_EQ((std::vector<tsr::e_MessageButton>{tsr::e_MessageButton_Yes, tsr::e_MessageButton_No}),
            select->asked[0].buttons);
  // The question was answered with no, so Ann must still be there.
  EXPECT_EQ((std::vector<std::wstring>{L"Ann"}), PlayerNames());
}

TEST_F(DemoPlayerScreensTest, ThePlayerTextsExistInEveryLanguage) {
  for (const wchar_t* language : {L"EN", L"DE"}) {
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    for (const wchar_t* key : {L"DefaultPlayerName", L"Messages/ExistingPlayer", L"Errors/NoSoundcard",
                               L"Messages/DeletePlayer/Header", L"Messages/DeletePlayer/Message"}) {
      // Adds the language and key to a failure message, for example "DE DefaultPlayerName", since
      // one check serves all combinations.
      SCOPED_TRACE(tsr::CharConv::WToU8(std::wstring(language) + L" " + key));
      // Declared inside the loop, so a key found earlier cannot hide a missing one.
      bool found = false;
      tsr::TextResourceLoader::Current().Framework().GetText(key, &found);
      EXPECT_TRUE(found);
    }
  }
}

} // namespace
