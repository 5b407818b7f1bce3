/*
 * Checks text objects built from XML: where their string comes from, how style and box size are
 * worked out, and what a language change reloads. The fixture writes the project, the text tables
 * and a font for each of two languages, then loads the menu node into a list the tests look names
 * up in. Resource loader and locale are shared by the whole process, so a test that changes the
 * language has to set it back.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TText.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TObjectList;
using tsr::TText;

namespace {

// The TText node right below the root names the font for every text further down, which is why the
// cases give no Source of their own.
const char* const c_ProjectXml = R"(<project>
  <TText><Source>Main</Source></TText>
  <Screens><Menu><TText>
    <Plain/>
    <Empty><Text></Text></Empty>
    <Literal><Text>As stored</Text></Literal>
    <Framework><TextId>framework/Messages/Exit</TextId></Framework>
    <Relative><TextId>Messages/Exit</TextId></Relative>
    <Rooted><TextId>project/Messages/Exit</TextId></Rooted>
    <Missing><TextId>Messages/Nothing</TextId></Missing>
    <Boxed><Text>Hi</Text><Height>0</Height><Width>100</Width></Boxed>
    <Back><Text>Hi</Text><Width>50</Width><Height>20</Height><BackgroundColor>FF000080</BackgroundColor>
      <Position>left+7,top+9</Position></Back>
  </TText></Menu></Screens>
</project>)";

// A key's first part picks the table, project or framework, and the rest is the path below Texts.
// Both tables have Messages/Exit with different words, so the string found shows which table was
// read.
const char* const c_ProjectTexts = R"(<Texts>
  <Screens><Menu><TText><Plain><EN>plain</EN><DE>schlicht</DE></Plain></TText></Menu></Screens>
  <Messages><Exit><EN>Quit now</EN><DE>Jetzt beenden</DE></Exit></Messages>
</Texts>)";

const char* const c_FrameworkTexts = R"(<Texts>
  <ApplicationTitle><EN>Game</EN><DE>Spiel</DE></ApplicationTitle>
  <Messages><Exit><EN>Leave</EN><DE>Verlassen</DE></Exit></Messages>
</Texts>)";

// FontSubstitution maps the language DE to the font folder "de". Bad lies outside the project, so
// the font named there does not reach it.
const char* const c_FrameworkXml = "<framework><FontSubstitution><DE>de</DE></FontSubstitution>"
                                   "<Bad><TText><Lost><Width>10</Width></Lost></TText></Bad></framework>";

const wchar_t* const c_Glyphs = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ?/ ";

class TTextTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/xml/text_project.xml", c_ProjectTexts);
    Put("GameData/xml/text_framework.xml", c_FrameworkTexts);
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    const int count = static_cast<int>(std::wstring(c_Glyphs).size());
    // Glyphs 10 high, 8 apart in English and 12 apart in German.
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(c_Glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", spritetest::WhiteBmp(8 * count, 10));
    Put("GameData/gfx/project/fonts/de/Main.txt", spritetest::Describe(spritetest::Row(c_Glyphs, 12, 8, 10)));
    Put("GameData/gfx/project/fonts/de/_Main.bmp", spritetest::WhiteBmp(8 * count, 10));
    // The loader outlives the single test, so anything it cached earlier has to go before the
    // files written above are read.
    tsr::ResourceLoader::Instance().ClearCache();
    list = Load(L"project/Screens/Menu");
  }
  void TearDown() override {
    list = nullptr;
    ObjectFixture::TearDown();
  }
  RefCounterPtr<TText> Get(const std::wstring& name) {
    RefCounterPtr<TText> text;
    list->GetExistingObject(name, text);
    return text;
  }
  std::wstring String(const std::wstring& name) { return Get(name)->GetText().GetText(); }
  // The language id is set first because the objects load their strings again while the signal is
  // being handled. The id changes for a temporary switch too; only the flag tells the listeners to
  // keep what they have.
  static void ChangeLanguage(const wchar_t* language, bool temporary) {
    tsr::ResourceLoader::Instance().SetLanguageId(language);
    tsr::Locale& locale = tsr::Locale::Instance();
    locale.GetEventSource(true).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, temporary);
    locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, temporary);
  }

  RefCounterPtr<TObjectList> list;
};

TEST_F(TTextTest, StringsComeFromTheNodeOrTheTextTables) {
  struct Case {
    const wchar_t* name;
    const wchar_t* text;
  } cases[] = {
      {L"Plain", L"plain"},                // the node's own path below its root
      {L"Empty", L""},                     // stored, even when empty
      {L"Literal", L"As stored"},          //
      {L"Framework", L"Leave"},            // the framework table
      {L"Relative", L"Quit now"},          // the node's root table
      {L"Rooted", L"Quit now"},            // already rooted: not doubled
      {L"Missing", L"?Messages/Nothing?"}, // the key between question marks
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, String(c.name)) << c.name;
  // The id is the full path with its root. Without a TextId it is the node's own path; with one,
  // the root name is put in front of a relative key.
  EXPECT_EQ(L"project/Screens/Menu/TText/Plain", TText::GetTextId(Get(L"Plain")->GetObjectNode()));
  EXPECT_EQ(L"project/Messages/Exit", TText::GetTextId(Get(L"Relative")->GetObjectNode()));
  bool found = true;
  EXPECT_EQ(L"Leave", tsr::ResourceText(L"framework/Messages/Exit", &found));
  EXPECT_TRUE(found);
  tsr::ResourceText(L"project/Nothing", &found);
  EXPECT_FALSE(found);
}

TEST_F(TTextTest, StyleFlags) {
  struct Case {
    const wchar_t* h;
    const wchar_t* v;
    bool wrap, caps;
    // Words that do not match exactly fall back to the defaults, so "Right" and "Top" give the
    // same 8 as empty words.
    unsigned style;
  } cases[] = {
      {L"", L"", true, false, 8},
      {L"center", L"top", true, false, 4},
      {L"right", L"bottom", true, false, 3},
      {L"left", L"center", false, true, 8 + 16 + 32},
      {L"Right", L"Top", true, false, 8}, // the words are exact
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.style, TText::MakeTextStyle(c.h, c.v, c.wrap, c.caps)) << c.h << L" " << c.v;
  EXPECT_EQ(8u, Get(L"Plain")->GetText().GetStyle());
}

TEST_F(TTextTest, BoxSizeIsMeasuredOnceWhenNoHeightIsGiven) {
  tsr::Text& plain = Get(L"Plain")->GetText();
  const tsr::RectT<float> world = screen->GetWorldProjection().GetWorldRect();
  // Without a Width the box is as wide as the world.
  EXPECT_EQ(world.right - world.left, plain.GetWidth());
  EXPECT_EQ(plain.GetMeasuredHeight(), plain.GetHeight());
  EXPECT_LT(0, plain.GetHeight());
  const float height = plain.GetHeight();
  // Three lines need more height, but the height measured at loading is kept.
  plain.SetText(L"one<br>two<br>three");
  EXPECT_EQ(height, plain.GetHeight());
  tsr::Text& boxed = Get(L"Boxed")->GetText();
  EXPECT_EQ(100, boxed.GetWidth());
  // A Height of 0 in the node counts as given, so it is not replaced by a measured one.
  EXPECT_EQ(0, boxed.GetHeight());
}

TEST_F(TTextTest, LastingLanguageChangesReloadStringsAndFonts) {
  const RefCounterPtr<TText> plain = Get(L"Plain"), relative = Get(L"Relative");
  relative->GetText().SetText(L"Set by code");
  // Detaching protects only the string from a reload; the font still follows the language.
  relative->SetDetachedFromXml(true);
  const float englishWidth = relative->GetText().GetMeasuredWidth();
  ChangeLanguage(L"DE", true);
  EXPECT_EQ(L"plain", plain->GetText().GetText());
  ChangeLanguage(L"DE", false);
  EXPECT_EQ(L"schlicht", plain->GetText().GetText());
  EXPECT_EQ(L"Verlassen", String(L"Framework"));
  EXPECT_EQ(L"Set by code", relative->GetText().GetText());                 // detached: the string stays
  // Each glyph advances 12 instead of 8, so the same string becomes 1.5 times as wide.
  EXPECT_EQ(englishWidth * 12 / 8, relative->GetText().GetMeasuredWidth()); // the German font
  // A clone of a detached text starts with its string, not detached.
  const RefCounterPtr<TText> clone = static_cast<TText*>(relative->Clone());
  EXPECT_EQ(L"Set by code", clone->GetText().GetText());
  EXPECT_FALSE(clone->IsDetachedFromXml());
  // Later tests expect English strings from the shared loader.
  ChangeLanguage(L"EN", false);
}

TEST_F(TTextTest, BackgroundFollowsTheText) {
  EXPECT_FALSE(Get(L"Plain")->GetGraphic().Get() == nullptr);
  const RefCounterPtr<TText> back = Get(L"Back");
  // Size and position now differ from the node's 50 x 20 at 7,9, so the fill can only match if it
  // follows the text object: from x 3 to 3 + 60 = 63.
  back->GetText().SetPlacementSize(60, 30);
  back->GetText().Placement().SetPosition(tsr::PointT<float>(3, 4));
  renderer->draws.clear();
  back->CalcScene();
  back->Render();
  ASSERT_FALSE(renderer->draws.empty());
  // The background has to be the first draw, or it would cover the glyphs. It is a plain fill
  // without a texture.
  const rendertest::Draw& fill = renderer->draws.front();
  EXPECT_EQ((std::vector<float>{3, 3, 63, 63}), fill.positions); // x of the four corners
  EXPECT_EQ(nullptr, fill.texture);
}

TEST_F(TTextTest, AMissingFontNameFailsTheObject) {
  try {
    // The load itself has to throw: a text without a font is never handed out.
    Load(L"framework/Bad"); // no template names a font there
    GTEST_FAIL() << "no exception";
  } catch (const tsr::Exception& e) {
    EXPECT_NE(std::wstring::npos, e.GetText().find(L"Missing or invalid child: Source{os}")) << e.GetText();
  }
}

} // namespace
