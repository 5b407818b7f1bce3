/*
 * Checks the way of a text from an XML table to the screen: lookup by id and language, loading and
 * caching by table name, and the formatting of numbers, money and versions. The first test parses
 * a table held in memory, while the loader tests write table files into the data folder and read
 * them through TextResourceLoader. A test that rewrites a table already loaded clears the resource
 * cache before it reads the table again. The separator and the money template come from the
 * framework table, so that file is written before anything is formatted.
 */
#include "PlayersFixture.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Data/TextUtility.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

using namespace tsr;

namespace {

RefCounterPtr<XmlNode> Parse(const std::string& text) {
  // The stream is read to its end inside this function, while the caller's text is still alive.
  RefCounterPtr<MemoryInputStream> stream =
      new MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), L"table");
  RefCounterPtr<XmlNode> root;
  XmlFactory::LoadFromStream(*stream, root);
  return root;
}

// The entries differ in what they lack or repeat: Only has no plain English text, German has no
// English at all, Twice gives English two times, and GamePC has a name that itself ends like the
// platform's variant.
const char* const c_Table = R"(<Texts>
  <EN>root text</EN>
  <Buttons>
    <Play><EN>Play</EN><DE>Spielen</DE></Play>
    <Quit><EN>Quit</EN><PC><EN>Exit to desktop</EN></PC></Quit>
    <Only><PC><EN>platform only</EN></PC></Only>
    <GamePC><EN>ends in PC</EN><PC><EN>never asked</EN></PC></GamePC>
    <German><DE>nur deutsch</DE></German>
    <Twice><EN>first</EN><EN>second</EN></Twice>
  </Buttons>
</Texts>)";

TEST(TextResourceTest, LooksUpTheLanguageAndPrefersThePlatformVariant) {
  const TextResource table(L"EN", *Parse(c_Table));
  struct Case {
    const wchar_t* id;
    const wchar_t* text;
    bool found;
  };
  // A failed lookup gives the id between question marks. The platform's text wins over the plain
  // one, except for an id that already ends in PC; the later of two equal languages wins, and an
  // empty id reads the root.
  const Case cases[] = {
      {L"Buttons/Play", L"Play", true},
      {L"Buttons/Quit", L"Exit to desktop", true},
      {L"Buttons/Only", L"platform only", true},
      {L"Buttons/GamePC", L"ends in PC", true},
      {L"Buttons/German", L"?Buttons/German?", false},
      {L"Buttons/Twice", L"second", true},
      {L"Buttons/Missing", L"?Buttons/Missing?", false},
      {L"", L"root text", true},
      {L"P", L"?P?", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so a lookup that leaves the flag untouched fails
    // the test.
    bool found = !c.found;
    EXPECT_EQ(c.text, table.GetText(c.id, &found)) << c.id;
    EXPECT_EQ(c.found, found) << c.id;
  }
  EXPECT_EQ(L"Spielen", TextResource(L"DE", *Parse(c_Table)).GetText(L"Buttons/Play"));
}

class TextLoaderTest : public mwtest::PlayersFixture {
protected:
  void PutTable(const std::string& name, const std::string& body) {
    PutData("GameData/xml/text_" + name + ".xml", "<Texts>" + body + "</Texts>");
  }
};

TEST_F(TextLoaderTest, LoadsCachesAndFollowsTheLanguage) {
  EXPECT_THROW(TextResourceLoader::Current().Framework(), Exception) << "no language yet";

  ResourceLoader::Instance().SetLanguageId(L"EN");
  PutTable("framework", "<Hello><EN>Hello</EN><DE>Hallo</DE></Hello>");
  TextResourceLoader& loader = TextResourceLoader::Current();
  const TextResource& framework = loader.Framework();
  // Equal addresses show that one loaded table serves the calls and that the case of its name does
  // not matter.
  EXPECT_EQ(&framework, &loader.Resource(L"Framework"));
  EXPECT_EQ(&framework, &loader.Resource(L"FRAMEWORK"));
  EXPECT_EQ(L"Hello", framework.GetText(L"Hello"));

  // A missing table fails every time until it exists.
  EXPECT_THROW(loader.Project(), Exception);
  PutTable("project", "<Name><EN>Mirewood</EN></Name>");
  EXPECT_EQ(L"Mirewood", loader.Project().GetText(L"Name"));

  // The loader is asked for again below, so the test does not depend on the earlier reference
  // outliving a change of language.
  ResourceLoader::Instance().SetLanguageId(L"DE");
  EXPECT_EQ(L"Hallo", TextResourceLoader::Current().Framework().GetText(L"Hello"));

  // Clearing the resource cache drops the tables too.
  PutTable("framework", "<Hello><DE>Servus</DE></Hello>");
  ResourceLoader::Instance().ClearCache();
  EXPECT_EQ(L"Servus", TextResourceLoader::Current().Framework().GetText(L"Hello"));
}

// A sink told of a cache clearing may read texts at once, even one registered
// before the first text was asked for: the tables are made anew.
TEST_F(TextLoaderTest, ASinkOfTheCacheClearingReadsTheNewTables) {
  class Reloading : public ResourceLoaderEventSink {
  public:
    void OnResourceLoaderCacheCleared(ResourceLoader&) override {
      // Runs inside ClearCache. The project table is first read here, so the text can only come
      // from a load made during the clearing.
      names.push_back(TextResourceLoader::Current().Project().GetText(L"Name"));
    }
    std::vector<std::wstring> names;
  } sink;
  ResourceLoader& resources = ResourceLoader::Instance();
  resources.SetLanguageId(L"EN");
  // Must stay ahead of the first text read below, since the test is about a sink registered
  // earlier than that.
  resources.AddSink(sink);
  PutTable("framework", "<Hello><EN>Hello</EN></Hello>");
  EXPECT_EQ(L"Hello", TextResourceLoader::Current().Framework().GetText(L"Hello"));
  PutTable("project", "<Name><EN>Mirewood</EN></Name>");
  resources.ClearCache();
  // The sink is a local object and has to be taken out before it is destroyed.
  resources.RemoveSink(sink);
  EXPECT_EQ(std::vector<std::wstring>{L"Mirewood"}, sink.names);
}

TEST_F(TextLoaderTest, NumbersAndMoney) {
  ResourceLoader::Instance().SetLanguageId(L"EN");
  PutTable("framework", "");
  // An empty table leaves the defaults: a space between groups of three digits and a dollar sign
  // in front.
  EXPECT_EQ(L"1 234 567", IntToStringWithThousandsSeparator(1234567));
  EXPECT_EQ(L"$+1 234 567", FormatMoney(1234567, true));
  EXPECT_EQ(L"$0", FormatMoney(0, true));

  PutTable("framework",
           "<PointsDivider><EN>,</EN></PointsDivider><Money><EN>{money} gold ({money})</EN></Money>");
  ResourceLoader::Instance().ClearCache();
  struct Case {
    int64_t amount;
    bool plus;
    const wchar_t* text;
  };
  // The plus is given to amounts above zero alone, and the template's placeholder is filled
  // wherever it occurs. Groups are counted from the right, so 999 has no separator and -1000
  // becomes -1,000.
  const Case cases[] = {
      {1234567, true, L"+1,234,567 gold (+1,234,567)"},
      {1234567, false, L"1,234,567 gold (1,234,567)"},
      {0, true, L"0 gold (0)"},
      {-1000, true, L"-1,000 gold (-1,000)"},
      {999, true, L"+999 gold (+999)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, FormatMoney(c.amount, c.plus)) << c.amount;
  // The smallest 64-bit number has no positive counterpart, so code that negates it before taking
  // its digits would overflow.
  EXPECT_EQ(L"-9,223,372,036,854,775,808", IntToStringWithThousandsSeparator(INT64_MIN));
}

TEST_F(TextLoaderTest, VersionTemplate) {
  EXPECT_EQ(L"1.0.49", FormatVersionTemplate(L"{GameMajor}.{GameMinor}.{GameBuild}", 1, 0, 49));
  // The framework's version does not come from the arguments: 1, 0, 49 still gives 1.2.0. The
  // break element becomes a line feed.
  EXPECT_EQ(L"v1.2.0 Mac\n", FormatVersionTemplate(L"v{FrameworkMajor}.{FrameworkMinor}.{FrameworkBuild} "
                                                   L"{SystemExtension}<br></br>",
                                                   1, 0, 49));
  EXPECT_EQ(L"no placeholders", FormatVersionTemplate(L"no placeholders", 1, 0, 49));
  EXPECT_EQ(L"49/49", FormatVersionTemplate(L"{GameBuild}/{GameBuild}", 1, 0, 49));
  EXPECT_EQ(L"data 0", FormatVersionTemplate(L"data {ResourceVersion}", 1, 0, 49));
}

} // namespace
