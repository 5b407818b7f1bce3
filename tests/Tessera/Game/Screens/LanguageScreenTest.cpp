/*
 * Drives the language screen through the screen manager's own loop and checks the preview, the
 * result and the stored choice. Languages feeds the Locale singleton a fixed list, and Script,
 * attached as a sink to the manager, counts frames and runs the actions that Run has scheduled
 * while ShowScreen is busy. A test loads the locale first, then calls Run, and compares what the
 * steps recorded with the language left behind.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"

#include <Tessera/Data/PersistLocale.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Game/PersistLocaleSentry.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Game/Screens/LanguageScreen.h>

#include <functional>
#include <map>

using namespace objtest;
using tsr::LanguageScreen;
using tsr::Locale;
using tsr::RefCounterPtr;

namespace {

// Name is tied to a text id, so its text changes with the language and tells the tests which one
// is being previewed. The buttons have no positions.
const char* const c_FrameworkXml = R"(<framework><Screens><Language>
  <TText><Name><Source>Main</Source><TextId>framework/Language/Name</TextId></Name></TText>
  <TButton><TButton><Source>gfx/plain</Source></TButton><Flag/><Back/><Forward/><Other/></TButton>
</Language></Screens></framework>)";

const char* const c_FrameworkTexts = R"(<Texts>
  <Language><Name><EN>English</EN><DE>Deutsch</DE><FR>Francais</FR></Name></Language>
</Texts>)";

// Languages of the test, the first chosen, selection enabled.
class Languages : public tsr::PersistLocale {
public:
  // The list must not be empty, since its first entry serves as both the standard and the selected
  // language.
  explicit Languages(std::vector<std::string> ids, bool enabled = true) : m_ids(ids), m_enabled(enabled) {}
  void LoadLocale(std::vector<std::string>& languages, std::string& standard, bool& enabled) const override {
    languages = m_ids;
    standard = m_ids.front();
    enabled = m_enabled;
  }
  bool GetSelectedLanguage(std::string& id) const override {
    // The id is filled in even when selected is false; the return value alone tells whether a
    // choice was made.
    id = m_ids.front();
    return selected;
  }
  // Leaves the settings as the caller passed them.
  void GetLanguageSettings(const std::string&, tsr::LanguageSettings&) const override {}
  bool selected = true;

private:
  std::vector<std::string> m_ids;
  bool m_enabled;
};

// Runs actions at given frames of the manager's loops.
class Script : public tsr::ScreenManagerEventSink {
public:
  void OnSuperCalcScene(tsr::ScreenManager&, float) override {
    // The counter is raised before the lookup, so the first frame is number 1 and an action under
    // key 0 would not run.
    const auto found = actions.find(++frames);
    if (found != actions.end())
      found->second();
  }
  std::map<int, std::function<void()>> actions;
  int frames = 0;
};

class LanguageScreenTest : public screentest::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    Put("GameData/xml/text_framework.xml", c_FrameworkTexts);
    Put("GameData/gfx/plain_s.bmp", mwtest::WhiteBmp(40, 20));
    PutFont("Main", 10);
    // The files must be written and the cache cleared before GetScreen below builds the screen
    // from them.
    tsr::ResourceLoader::Instance().ClearCache();
    manager->GetManagerEvents().AddSink(script);
    ASSERT_TRUE(manager->GetStandardScreens().GetScreen(tsr::e_StandardScreenType_Language, screenPtr));
  }
  void TearDown() override {
    screenPtr = nullptr;
    // The script is a member of this fixture, so it is detached from the manager before it is
    // destroyed.
    manager->GetManagerEvents().RemoveSink(script);
    ManagerFixture::TearDown();
  }
  void Key(tsr::e_Key key) {
    window->GetKeyboardInput().FireKeyDown(key, false);
    window->GetKeyboardInput().FireKeyUp(key);
  }
  std::wstring Shown() const {
    RefCounterPtr<tsr::TText> name;
    screenPtr->GetObjects().GetExistingObject(L"Name", name);
    return name->GetText().GetText();
  }
  // Signals the click to the button's sinks directly, without the mouse, because the buttons have
  // no positions to aim at.
  void Click(const wchar_t* name) {
    RefCounterPtr<tsr::TButton> button;
    screenPtr->GetObjects().GetExistingObject(name, button);
    button->Signal(&tsr::TButtonEventSink::OnButtonClick, *button);
  }
  // Steps at frames 10, 20, ... and ends with the last action.
  tsr::ModalResult Run(const std::vector<std::function<void()>>& steps, bool force = true) {
    // Both resets are needed when a test calls Run more than once; otherwise old actions would
    // fire again and frames would go on from the previous count.
    script.actions.clear();
    script.frames = 0;
    for (size_t i = 0; i < steps.size(); ++i)
      script.actions[10 * static_cast<int>(i + 1)] = steps[i];
    return screenPtr->ShowScreen(*manager, force);
  }

  Script script;
  tsr::ScreenRefCounterPtr<LanguageScreen> screenPtr;
};

TEST_F(LanguageScreenTest, NothingToChooseGivesOKAtOnce) {
  // Each case blocks the choice in its own way: a single language, selection switched off, or a
  // language already selected while the call is not forced.
  struct Case {
    const char* what;
    std::vector<std::string> ids;
    bool enabled;
    bool force;
  } const cases[] = {
      {"one language", {"EN"}, true, true},
      {"selection off", {"EN", "DE"}, false, true},
      {"chosen already", {"EN", "DE"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Languages languages(c.ids, c.enabled);
    Locale::Instance().LoadLocale(languages);
    // No steps are passed, so nothing in the script would end a loop if one did start.
    EXPECT_EQ(tsr::mr_OK, Run({}, c.force).GetCode());
    EXPECT_EQ(0, script.frames) << "no frame ran";
    // Returning at once must also leave the manager without a main screen.
    tsr::ScreenRefCounterPtr<tsr::Screen> main;
    EXPECT_FALSE(manager->GetMainScreen(main));
  }
}

TEST_F(LanguageScreenTest, StepsPreviewCyclicallyAndEscapeRestores) {
  Languages languages({"EN", "DE", "FR"});
  Locale::Instance().LoadLocale(languages);
  std::vector<std::wstring> seen;
  // Records the name at the moment its step runs, so the vector holds one entry for each look in
  // the script.
  const auto look = [&] { seen.push_back(Shown()); };
  // Starting at EN, Right gives DE, a second Right gives FR and Forward wraps to EN. Left then
  // wraps back to FR and Back gives DE. Escape leaves from there, so the language has to return
  // from DE to EN.
  const tsr::ModalResult result =
      Run({look, [&] { Key(tsr::e_Key_Right); }, look, [&] { Key(tsr::e_Key_Right); },
           [&] { Click(L"Forward"); }, look, [&] { Key(tsr::e_Key_Left); }, look, [&] { Click(L"Back"); },
           look, [&] { Key(tsr::e_Key_Escape); }});
  EXPECT_EQ(tsr::mr_Cancel, result.GetCode());
  EXPECT_EQ((std::vector<std::wstring>{L"English", L"Deutsch", L"English", L"Francais", L"Deutsch"}), seen)
      << "forward past the last language gives the first";
  // The locale and the resource loader each hold a language id, and both must be back at the
  // start.
  EXPECT_EQ("EN", Locale::Instance().GetLanguageId());
  EXPECT_EQ(L"EN", tsr::ResourceLoader::Instance().GetLanguageId());
}

TEST_F(LanguageScreenTest, ReturnAndTheFlagKeepTheShownLanguageAndStoreIt) {
  Languages languages({"EN", "DE"});
  Locale::Instance().LoadLocale(languages);
  const tsr::PersistLocaleSentry sentry;
  RefCounterPtr<tsr::Player> ann;
  tsr::PlayerManager::Instance().CreateNewPlayer(L"Ann", ann);
  tsr::PlayerManager::Instance().SetActivePlayer(*ann);
  const auto stored = [&] {
    const tsr::PlayerDataReader reader(ann->DataStorage(), tsr::c_PD_Framework);
    return reader.Xml().GetString(tsr::c_PD_UserLanguage, L"<none>");
  };
  // English is already stored before the screen has run, which makes the later change to DE
  // visible.
  ASSERT_EQ(L"EN", stored());

  EXPECT_EQ(tsr::mr_OK, Run({[&] { Key(tsr::e_Key_Right); }, [&] { Key(tsr::e_Key_Return); }}).GetCode());
  EXPECT_EQ("DE", Locale::Instance().GetLanguageId());
  EXPECT_EQ(L"DE", stored());
  EXPECT_FALSE(loopWindow->waitIndicator) << "the wait indicator went with the change";

  // Starts from DE, which the previous run kept. Back previews EN, and the flag accepts it just as
  // Return does.
  EXPECT_EQ(tsr::mr_OK, Run({[&] { Click(L"Back"); }, [&] { Click(L"Flag"); }}).GetCode());
  EXPECT_EQ("EN", Locale::Instance().GetLanguageId());
  EXPECT_EQ(L"EN", stored());

  // Any other button cancels.
  EXPECT_EQ(tsr::mr_Cancel, Run({[&] { Click(L"Forward"); }, [&] { Click(L"Other"); }}).GetCode());
  // Forward had previewed DE, so both the current and the stored language show that cancelling
  // undid it.
  EXPECT_EQ("EN", Locale::Instance().GetLanguageId());
  EXPECT_EQ(L"EN", stored());
  // The player manager is a singleton, so Ann would otherwise outlast the test.
  tsr::PlayerManager::Instance().RemovePlayer(*ann);
}

} // namespace
