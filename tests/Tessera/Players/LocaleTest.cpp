/*
 * Checks how the locale picks a language on loading, how temporary and committed changes differ,
 * and how the language reaches paths through the "{lng}" wildcard. A fake store supplies the
 * language list, the standard and the earlier choice. Two recorders, one on each event source of
 * the locale, write into one shared log, which shows the order of the signals and what was stored
 * and in use at each. Tests that delete the singletons go on with a new locale, to which the
 * recorders are not attached.
 */
#include "PlayersFixture.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/LocaleWildcard.h>
#include <Tessera/Data/PersistLocale.h>
#include <Tessera/Data/ResourceLocator.h>

using namespace tsr;

namespace {

// Plays the stored settings from values given by the test. An empty selected language means that
// no choice was ever stored, and GetSelectedLanguage() then returns false.
class FakePersist : public PersistLocale {
public:
  FakePersist(std::vector<std::string> languages, std::string standard, bool enabled,
              std::string selected = "")
      : m_languages(std::move(languages)), m_standard(std::move(standard)), m_enabled(enabled),
        m_selected(std::move(selected)) {}
  void LoadLocale(std::vector<std::string>& languages, std::string& standard, bool& enabled) const override {
    languages = m_languages;
    standard = m_standard;
    enabled = m_enabled;
  }
  bool GetSelectedLanguage(std::string& id) const override {
    id = m_selected;
    return !m_selected.empty();
  }
  // Assigns the flag for every id, so a true left over from an earlier call is cleared.
  void GetLanguageSettings(const std::string& id, LanguageSettings& settings) const override {
    settings.onlyCapitals = id == "RU";
  }

private:
  std::vector<std::string> m_languages;
  std::string m_standard;
  bool m_enabled;
  std::string m_selected;
};

// A snapshot taken inside the signal. The stored language and the one in use are kept apart
// because a temporary change moves only the second: while browsing from EN to DE they read EN and
// DE.
struct Change {
  std::string source;
  std::string stored;
  std::wstring inUse;
  bool temporary;
};

// Recorders given the same log show the order between their sources, which separate logs would
// lose.
class Recorder : public LocaleEventSink {
public:
  Recorder(std::vector<Change>& log, const char* source) : m_log(log), m_source(source) {}
  void OnLanguageChange(Locale& locale, bool temporary) override {
    m_log.push_back(
        {m_source, locale.GetLanguageId(), ResourceLoader::Instance().GetLanguageId(), temporary});
  }

private:
  std::vector<Change>& m_log;
  const char* m_source;
};

class LocaleTest : public mwtest::PlayersFixture {
protected:
  void SetUp() override {
    PlayersFixture::SetUp();
    Locale& locale = Locale::Instance();
    locale.GetEventSource(false).AddSink(m_ordinary);
    locale.GetEventSource(true).AddSink(m_early);
    m_statistics = new mwtest::RecordingStatistics;
    ApplicationStatistics::SetLogger(m_statistics);
    // Drops whatever was recorded while the logger was being installed, so the tests compare only
    // their own calls.
    m_statistics->calls.clear();
  }
  // The recorders are members of the fixture, so they must leave the locale before they are
  // destroyed. After a test that deleted the singletons this reaches a locale that never had them.
  void TearDown() override {
    Locale::Instance().GetEventSource(false).RemoveSink(m_ordinary);
    Locale::Instance().GetEventSource(true).RemoveSink(m_early);
    PlayersFixture::TearDown();
  }
  static std::wstring InUse() { return ResourceLoader::Instance().GetLanguageId(); }

  // Declared before the recorders, which keep a reference to it, so that it also outlives them.
  std::vector<Change> m_changes;
  Recorder m_ordinary{m_changes, "ordinary"};
  Recorder m_early{m_changes, "early"};
  RefCounterPtr<mwtest::RecordingStatistics> m_statistics;
};

TEST_F(LocaleTest, LoadingPicksTheStoredLanguage) {
  struct Case {
    const char* name;
    FakePersist persist;
    std::string expected;
    bool selected;
    bool selectionActive;
  };
  // The selected flag tells that a choice was stored, even one that cannot be used: FR is no
  // longer listed, so DE is taken, yet the flag is true. An unlisted standard gives way to the
  // first language listed. Selection is active only when it is enabled and there is more than one
  // language, so a list of just EN turns it off.
  const Case cases[] = {
      {"no choice: standard, not selected", FakePersist({"EN", "DE"}, "DE", true), "DE", false, true},
      {"stored choice", FakePersist({"EN", "DE"}, "EN", true, "DE"), "DE", true, true},
      {"selection off keeps the standard", FakePersist({"EN", "DE"}, "EN", false, "DE"), "EN", true, false},
      {"choice no longer listed", FakePersist({"EN", "DE"}, "DE", true, "FR"), "DE", true, true},
      {"unlisted standard: first listed", FakePersist({"EN", "DE"}, "FR", true, "IT"), "EN", true, true},
      {"empty list: standard", FakePersist({}, "EN", true), "EN", false, false},
      {"one language", FakePersist({"EN"}, "EN", true, "EN"), "EN", true, false},
  };
  for (const Case& c : cases) {
    // Each row starts with a new locale, so the language of the row before cannot pass for the
    // expected one.
    FrameworkSingletonFactory::DeleteAllObjects();
    Locale& locale = Locale::Instance();
    FakePersist persist = c.persist;
    locale.LoadLocale(persist);
    EXPECT_EQ(c.expected, locale.GetLanguageId()) << c.name;
    EXPECT_EQ(std::wstring(c.expected.begin(), c.expected.end()), locale.GetLanguageIdW()) << c.name;
    EXPECT_EQ(locale.GetLanguageIdW(), InUse()) << c.name;
    EXPECT_EQ(c.selected, locale.IsLanguageSelected()) << c.name;
    EXPECT_EQ(c.selectionActive, locale.IsLanguageSelectionActive()) << c.name;
  }
}

TEST_F(LocaleTest, SettingsAndIndexes) {
  FakePersist persist({"EN", "RU"}, "EN", true);
  Locale& locale = Locale::Instance();
  locale.LoadLocale(persist);
  LanguageSettings settings;
  locale.GetLanguageSettings("RU", settings);
  EXPECT_TRUE(settings.onlyCapitals);
  // The same settings object still holds true from RU, so this also shows that an unlisted
  // language resets it.
  locale.GetLanguageSettings("XX", settings);
  EXPECT_FALSE(settings.onlyCapitals);
  EXPECT_EQ(1, locale.FindLanguageIndex("RU"));
  // Ids are compared with case, and a miss returns the size of the list, here 2, not -1. The
  // result must be checked against the size before it is used as an index.
  EXPECT_EQ(2, locale.FindLanguageIndex("ru"));
  EXPECT_TRUE(m_changes.empty()) << "loading signals nobody";
}

// Steps count from the language in use, not from the stored EN: -1 goes from index 0 to 2 (FR), +1
// from there back to 0. From 0, -5 lands on index 1 (DE), since -5 + 2 * 3 = 1; a plain % in C++
// would give -2.
TEST_F(LocaleTest, SteppingWrapsAroundTheList) {
  FakePersist persist({"EN", "DE", "FR"}, "EN", true);
  Locale& locale = Locale::Instance();
  locale.LoadLocale(persist);
  locale.ChangeLanguage(-1, true);
  EXPECT_EQ(L"FR", InUse());
  locale.ChangeLanguage(+1, true);
  EXPECT_EQ(L"EN", InUse());
  locale.ChangeLanguage(-5, true);
  EXPECT_EQ(L"DE", InUse());
  EXPECT_EQ("EN", locale.GetLanguageId()) << "browsing stores nothing";

  FrameworkSingletonFactory::DeleteAllObjects();
  FakePersist single({"EN"}, "EN", true);
  Locale::Instance().LoadLocale(single);
  Locale::Instance().ChangeLanguage(-1, true);
  EXPECT_EQ(L"EN", InUse());
}

TEST_F(LocaleTest, TemporaryChangeThenRevertSignalsTwiceAndStoresNothing) {
  FakePersist persist({"EN", "DE", "FR"}, "EN", true, "EN");
  Locale& locale = Locale::Instance();
  locale.LoadLocale(persist);

  locale.SetLanguageId("DE", true);
  EXPECT_EQ(L"DE", InUse());
  // True drops the temporary language and returns to the stored one; false, as in the next test,
  // commits it.
  locale.ApplyTemporaryLanguage(true);

  // Each of the two changes signals the early source first and then the ordinary one. The language
  // in use has already switched when the early sinks are called, and the way back to EN is marked
  // temporary too.
  ASSERT_EQ(4u, m_changes.size());
  const char* order[] = {"early", "ordinary", "early", "ordinary"};
  const wchar_t* inUse[] = {L"DE", L"DE", L"EN", L"EN"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(order[i], m_changes[i].source) << i;
    EXPECT_EQ("EN", m_changes[i].stored) << i;
    EXPECT_EQ(inUse[i], m_changes[i].inUse) << i;
    EXPECT_TRUE(m_changes[i].temporary) << i;
  }
  EXPECT_EQ("EN", locale.GetLanguageId());
  EXPECT_EQ(L"EN", InUse());
  EXPECT_TRUE(m_statistics->calls.empty());
}

TEST_F(LocaleTest, CommitStoresTheLanguageInUse) {
  // Must come before the changes, since the log is read at the end for the lines they leave.
  DebugLog::Instance().Enable(true);
  FakePersist persist({"EN", "DE"}, "EN", true);
  Locale& locale = Locale::Instance();
  locale.LoadLocale(persist);
  ASSERT_FALSE(locale.IsLanguageSelected());

  // Committing the standard language is still a choice.
  locale.ApplyTemporaryLanguage(false);
  EXPECT_TRUE(locale.IsLanguageSelected());
  ASSERT_EQ(2u, m_changes.size());
  EXPECT_FALSE(m_changes[1].temporary);

  m_changes.clear();
  locale.ChangeLanguage(1, true);
  locale.ApplyTemporaryLanguage(false);
  EXPECT_EQ("DE", locale.GetLanguageId());
  EXPECT_EQ(L"DE", locale.GetLanguageIdW());
  // Two signals come from the temporary step and two from the commit, so index 3 is the ordinary
  // signal of the commit, where DE is already stored.
  ASSERT_EQ(4u, m_changes.size());
  EXPECT_FALSE(m_changes[3].temporary);
  EXPECT_EQ("DE", m_changes[3].stored);
  // One entry for each commit and none for the temporary step between them.
  EXPECT_EQ((std::vector<std::wstring>{L"Language changed [EN]", L"Language changed [DE]"}),
            m_statistics->calls);

  // The language already stored and selected: nothing at all.
  m_changes.clear();
  locale.ApplyTemporaryLanguage(false);
  locale.SetLanguageId("DE", false);
  EXPECT_TRUE(m_changes.empty());

  const std::string log = ReadLog();
  EXPECT_TRUE(mwtest::Contains(log, "Language changed. Id: DE Temporary: 0"));
  // The only temporary change here went to DE, yet its line carries EN: the id in the log is the
  // stored language, not the one in use.
  EXPECT_TRUE(mwtest::Contains(log, "Language changed. Id: EN Temporary: 1"));
}

// Until a list is loaded there is nothing to check an id against, so XX is taken as it is. With
// the list loaded, the same call falls back to the stored DE.
TEST_F(LocaleTest, UnlistedIdFallsBackToTheStoredOne) {
  FakePersist persist({"EN", "DE"}, "DE", true);
  Locale& locale = Locale::Instance();
  locale.SetLanguageId("XX", true);
  EXPECT_EQ(L"XX", InUse()) << "nothing listed yet";
  locale.LoadLocale(persist);
  locale.SetLanguageId("XX", true);
  EXPECT_EQ(L"DE", InUse());
}

// The wildcard is matched with case and replaced wherever it occurs. An empty language argument
// stands for the locale's own, which is still empty before anything is loaded.
TEST_F(LocaleTest, WildcardReplacement) {
  EXPECT_TRUE(LocaleWildcard::IsWildcard(std::wstring(L"a/{lng}/b")));
  EXPECT_FALSE(LocaleWildcard::IsWildcard(std::string("a/{LNG}/b")));
  EXPECT_EQ(L"text/de/de.txt", LocaleWildcard::Replace(std::wstring(L"text/{lng}/{lng}.txt"), L"de"));
  EXPECT_EQ("plain", LocaleWildcard::Replace(std::string("plain"), "de"));
  EXPECT_EQ(L"x_{lng}", LocaleWildcard::Replace(std::wstring(L"x_{lng}"), L"{lng}")) << "not expanded again";
  EXPECT_EQ("ev_", LocaleWildcard::Replace(std::string("ev_{lng}"), "")) << "no language loaded yet";

  FakePersist persist({"EN", "DE"}, "DE", true);
  Locale::Instance().LoadLocale(persist);
  Locale::Instance().SetLanguageId("EN", true);
  // DE is stored while EN is temporarily in use, so the result shows that an empty argument means
  // the stored language.
  EXPECT_EQ("ev_DE", LocaleWildcard::Replace(std::string("ev_{lng}"), ""));
  EXPECT_EQ(L"DE.xml", LocaleWildcard::Replace(std::wstring(L"{lng}.xml"), L""));
  EXPECT_EQ(L"text/DE/intro.txt", ResourceLocator(L"text/{lng}/intro.txt").Localize(L"").GetString());
}

// The list arrives holding XX and keeps it: this class appends its language where the fake above
// replaces the list. The two flags start as true so that the false expected afterwards must have
// been written by the calls.
TEST(PersistLocaleSingleLanguage, OffersOneLanguageWithoutChoice) {
  impl::PersistLocaleSingleLanguageImpl persist("EN");
  std::vector<std::string> languages{"XX"};
  std::string standard;
  bool enabled = true;
  persist.LoadLocale(languages, standard, enabled);
  EXPECT_EQ((std::vector<std::string>{"XX", "EN"}), languages);
  EXPECT_EQ("EN", standard);
  EXPECT_FALSE(enabled);
  std::string selected;
  EXPECT_FALSE(persist.GetSelectedLanguage(selected));
  LanguageSettings settings;
  settings.onlyCapitals = true;
  persist.GetLanguageSettings("EN", settings);
  EXPECT_FALSE(settings.onlyCapitals);
}

} // namespace
