/*
 * Checks how Text splits a string into lines, measures them and draws them. The fixture registers
 * a font of simple widths, so expected sizes can be added up by hand, and tests that need other
 * widths describe and add a font of their own. Most checks go through GetMeasuredText, whose lines
 * hold the glyphs and the rectangle of each line. Two tests hold Text against BitmapFontDrawer,
 * since both must reach the same float result, and the last one switches the Locale before making
 * its texts.
 */
#include "FontFixture.h"
#include "Support/LocaleDoubles.h"

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/PersistLocale.h>
#include <Tessera/Graphics/MeasuredText.h>
#include <Tessera/Graphics/Text.h>

using namespace tsr;
using namespace spritetest;

namespace {

// Every glyph 10 wide with an advance of 10; lines 20 high.
class TextTest : public FontTest {
protected:
  void SetUp() override {
    FontTest::SetUp();
    const std::wstring chars = L" abcdefghABCDEFGH";
    // The 17 characters at 10 pixels each need a page 170 wide.
    AddFont("Mono", Describe(Row(chars, 10, 10, 20)), static_cast<int>(chars.size()) * 10, 20);
    font = Font("Mono");
  }
  void TearDown() override {
    // The test's font reference is dropped before the base class tears down what SetUp built.
    font = nullptr;
    FontTest::TearDown();
  }
  RefCounterPtr<Text> Make(const std::wstring& text, float width, unsigned style) {
    return new Text(*font, text, PointT<float>(width, 100), style, PointT<float>());
  }
  static std::vector<std::size_t> GlyphCounts(const Text& text) {
    // Blanks inside a line count as glyphs; those dropped at a break do not.
    std::vector<std::size_t> counts;
    for (const impl::TextLine& line : text.GetMeasuredText().GetLines())
      counts.push_back(line.glyphs.size());
    return counts;
  }

  RefCounterPtr<BitmapFont> font;
};

TEST_F(TextTest, LinesBreakAtBlanksAndLineFeeds) {
  // Five glyphs fit into 50. "abc def" would need 70 and "def gh" 60, so each word gets its own
  // line and the blank at the break vanishes. A line feed at the end adds no line, but one at the
  // start or two in a row give an empty line, as does a line of nothing but blanks.
  const struct {
    std::wstring text;
    std::vector<std::size_t> glyphs;
    bool fits;
  } cases[] = {
      {L"abc def gh", {3, 3, 2}, true},
      {L"ab<br>cd</br>", {2, 2}, true},
      {L"a\n\nb", {1, 0, 1}, true},
      {L"a\n", {1}, true},
      {L"\na", {0, 1}, true},
      {L"abcdefgh ab", {8, 2}, false}, // a word wider than the layout stands alone
      {L"ab    ", {2}, true},
      {L"ab\n   \ncd", {2, 0, 2}, true},
  };
  for (const auto& c : cases) {
    RefCounterPtr<Text> text = Make(c.text, 50, 0);
    EXPECT_EQ(c.glyphs, GlyphCounts(*text)) << CharConv::WToU8(c.text);
    EXPECT_EQ(c.fits, text->DoesTextFits()) << CharConv::WToU8(c.text);
    // Empty lines take their full height too: {1, 0, 1} measures 60.
    EXPECT_EQ(20.0f * c.glyphs.size(), text->GetMeasuredHeight()) << CharConv::WToU8(c.text);
  }
}

// With the style a word wider than the layout is broken where a line is
// full, after its last "/" there if it has one; nothing is lost.
TEST_F(TextTest, BrokenWordsFillTheirLines) {
  // The fixture's font has no "/", so this test needs its own.
  const std::wstring chars = L" abcdefgh/";
  AddFont("Path", Describe(Row(chars, 10, 10, 20)), static_cast<int>(chars.size()) * 10, 20);
  RefCounterPtr<BitmapFont> path = Font("Path");
  // A broken word starts on a fresh line: "ab" stays alone although three more glyphs would fit.
  // For "ab/cdefgh" the full line would be "ab/cd", which is cut back to "ab/". In "/abcdefg/h"
  // the slash that opens the line is no place to break, so "/abcd" stays together. "abcde" fills
  // the 50 exactly and is left whole.
  const struct {
    std::wstring text;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"abcdefgh ab", {L"abcde", L"fgh", L"ab"}},
      {L"ab abcdefghabcdefgh", {L"ab", L"abcde", L"fghab", L"cdefg", L"h"}},
      {L"ab/cdefgh", {L"ab/", L"cdefg", L"h"}},
      {L"/abcdefg/h", {L"/abcd", L"efg/h"}},
      {L"abcde", {L"abcde"}},
  };
  for (const auto& c : cases) {
    RefCounterPtr<Text> text =
        new Text(*path, c.text, PointT<float>(50, 100), impl::c_TextStyleBreakWords, PointT<float>());
    std::vector<std::wstring> lines;
    for (const impl::TextLine& line : text->GetMeasuredText().GetLines()) {
      std::wstring shown;
      for (const impl::BitmapChar* glyph : line.glyphs)
        shown += glyph->character;
      lines.push_back(shown);
      EXPECT_LE(line.rect.right, 50.0f) << CharConv::WToU8(c.text);
      // No glyph is squeezed or counted twice: the width is 10 for each glyph shown.
      EXPECT_EQ(10.0f * shown.size(), line.rect.GetWidth()) << CharConv::WToU8(c.text);
    }
    EXPECT_EQ(c.lines, lines) << CharConv::WToU8(c.text);
    EXPECT_TRUE(text->DoesTextFits()) << CharConv::WToU8(c.text);
  }
  path = nullptr;
}

TEST_F(TextTest, LinesOfWordsOfMixedWidths) {
  // Advances: blank 4, a 7, b 13, c 10. A word fits by the widths of the words
  // so far, each with its own gaps, while a line measures all of its gaps.
  std::vector<spritetest::GlyphSpec> glyphs = Row(L" abc", 10, 10, 20);
  // In the order of the characters given to Row: blank, a, b, c.
  const int advances[] = {4, 7, 13, 10};
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    glyphs[i].advance = advances[i];
  AddFont("Mixed", Describe(glyphs), 40, 20);
  RefCounterPtr<BitmapFont> mixed = Font("Mixed");
  // With a gap of 2, "ab" is 7 + 2 + 13 = 22 and "ca b" is 10 + 7 + 4 + 13 plus three gaps, which
  // is 40 and just fits. With 0.5 the same line is 34 + 1.5 = 35.5. Gaps count between glyphs, not
  // after the last one. "abc" is 30 + 4 = 34, too wide for 30, so the text does not fit. Blanks at
  // the start or end of a line add no width.
  const struct {
    std::wstring text;
    float width, gap;
    std::vector<std::pair<std::wstring, float>> lines;
    bool fits;
  } cases[] = {
      {L"ab  ca b", 40, 2, {{L"ab", 22}, {L"ca b", 40}}, true},
      {L"ab  ca b", 40, 0.5f, {{L"ab", 20.5f}, {L"ca b", 35.5f}}, true},
      {L"  a\n b", 100, 2, {{L"a", 7}, {L"b", 13}}, true},
      {L"abc   b", 30, 2, {{L"abc", 34}, {L"b", 13}}, false},
      {L"a b\n\nc  ", 100, 2, {{L"a b", 28}, {L"", 0}, {L"c", 10}}, true},
  };
  for (const auto& c : cases) {
    RefCounterPtr<Text> text =
        new Text(*mixed, c.text, PointT<float>(c.width, 100), 0, PointT<float>(c.gap, 0));
    std::vector<std::pair<std::wstring, float>> lines;
    for (const impl::TextLine& line : text->GetMeasuredText().GetLines()) {
      std::wstring chars;
      for (const impl::BitmapChar* glyph : line.glyphs)
        chars += glyph->character;
      lines.emplace_back(chars, line.rect.GetWidth());
    }
    EXPECT_EQ(c.lines, lines) << CharConv::WToU8(c.text) << " gap " << c.gap;
    EXPECT_EQ(c.fits, text->DoesTextFits()) << CharConv::WToU8(c.text) << " gap " << c.gap;
  }
  mixed = nullptr;
}

TEST_F(TextTest, AlignmentMovesLinesWithinTheLayout) {
  // Two lines of 20 in a height of 100 leave 60, so the first one starts at 30. "abc" is 30 wide
  // and ends at 40, which puts its left edge at 10; "de" is 20 wide and starts at 20.
  RefCounterPtr<Text> right = Make(L"abc de", 40, e_TextStyle_Right | e_TextStyle_CenterV);
  const std::vector<impl::TextLine>& lines = right->GetMeasuredText().GetLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(RectT<float>(10, 30, 40, 50), lines[0].rect);
  EXPECT_EQ(RectT<float>(20, 50, 40, 70), lines[1].rect);

  RefCounterPtr<Text> centred = Make(L"abcde", 200, e_TextStyle_CenterH | e_TextStyle_SingleLine);
  // The measured width reaches from the layout's left edge to the text's right edge: (200 - 50) /
  // 2 = 75, plus the 50 of the text.
  EXPECT_EQ(125.0f, centred->GetMeasuredWidth());
  EXPECT_TRUE(centred->DoesTextFits());
  // A single line is not broken, so 50 in a layout of 40 is reported as not fitting.
  RefCounterPtr<Text> tooLong = Make(L"abcde", 40, e_TextStyle_SingleLine);
  EXPECT_FALSE(tooLong->DoesTextFits());
}

TEST_F(TextTest, WordsMeasureAsTheDrawerMeasuresThem) {
  // At a gap of 0.1 the drawer's running sum over "bcde" ends a bit above what
  // the sum of advances plus three gaps gives: "a bcde" no longer fits 60.3.
  const PointT<float> offsets(0.1f, 0);
  RefCounterPtr<BitmapFontDrawer> drawer;
  font->CreateFontDrawer(offsets, drawer);
  PointT<float> word;
  drawer->MeasureString(L"bcde", word);
  // Guards the premise: were the sum not above 60.3, the line break expected below would prove
  // nothing.
  ASSERT_GT(10.0f + 10.0f + word.x, 60.3f);
  RefCounterPtr<Text> text = new Text(*font, L"a bcde", PointT<float>(60.3f, 100), 0, offsets);
  EXPECT_EQ((std::vector<std::size_t>{1, 4}), GlyphCounts(*text));
  // Compared exactly, not within a tolerance, because the last bits are what is being tested.
  EXPECT_EQ(word.x, text->GetMeasuredText().GetLines().at(1).rect.GetWidth());
}

TEST_F(TextTest, WideGlyphsMeasureAsTheDrawerMeasuresThem) {
  // Past 2^24 the drawer's float sums round at each step ("B" then two "a"s
  // stay at 2^24), so whole-number sums of advances no longer match them.
  std::vector<spritetest::GlyphSpec> glyphs = Row(L" a", 1, 10, 20);
  // The advance is 2^24, above which a float can no longer hold each whole number.
  glyphs.push_back({L'B', 1 << 24, 20, 0, 10, 20});
  AddFont("Wide", Describe(glyphs), 30, 20);
  RefCounterPtr<BitmapFont> wide = Font("Wide");
  RefCounterPtr<BitmapFontDrawer> drawer;
  wide->CreateFontDrawer(PointT<float>(), drawer);
  // The order of the glyphs matters. "aaB" adds 2 to 2^24 and gives 16777218, which a float holds,
  // while "Baa" loses both ones and stays at 16777216.
  for (const std::wstring& word : {std::wstring(L"Baa"), std::wstring(L"aaB"), std::wstring(L"aBa a")}) {
    PointT<float> size;
    drawer->MeasureString(word, size);
    // The huge width keeps the words on one line, so that the line can be compared with the
    // drawer's single run.
    RefCounterPtr<Text> text = new Text(*wide, word, PointT<float>(1e9f, 100), 0, PointT<float>());
    ASSERT_EQ(1u, text->GetMeasuredText().GetLines().size()) << CharConv::WToU8(word);
    EXPECT_EQ(size.x, text->GetMeasuredWidth()) << CharConv::WToU8(word);
  }
  wide = nullptr;
}

TEST_F(TextTest, TheCharacterLimitCountsOverTheLines) {
  // Three and four glyphs, seven in all; the line feed draws nothing.
  RefCounterPtr<Text> text = Make(L"abc\ndefg", 100, 0);
  // Renders the text in a frame of its own, so counts from earlier calls do not add up.
  const auto drawnGlyphs = [&] { return QuadCount(DrawFrame(*scene.renderer, [&] { text->Render(); })); };
  EXPECT_FALSE(text->IsCharCountLimited());
  EXPECT_EQ(7u, drawnGlyphs());
  // Five covers "abc" and the first two glyphs of the second line.
  text->SetCharCountLimit(5);
  EXPECT_TRUE(text->IsCharCountLimited());
  EXPECT_EQ(5u, drawnGlyphs());
  // A limit equal to the number of glyphs hides nothing and so does not count as a limit.
  text->SetCharCountLimit(7);
  EXPECT_FALSE(text->IsCharCountLimited());
  text->SetCharCountLimit(0);
  EXPECT_EQ(0u, drawnGlyphs());
}

TEST_F(TextTest, SubStringsMeasureTheirRun) {
  RefCounterPtr<Text> text = Make(L"abc", 100, 0);
  RectT<float> rect;
  // The arguments are line, first glyph and count: two glyphs from the second one on cover 10 to
  // 30.
  ASSERT_TRUE(text->MeasureSubString(0, 1, 2, rect));
  EXPECT_EQ(RectT<float>(10, 0, 30, 20), rect);
  // A negative line, start and count, a line that does not exist, and a run of 2 from glyph 2 that
  // would end past the third glyph.
  const int bad[][3] = {{-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {1, 0, 1}, {0, 2, 2}};
  for (const auto& b : bad)
    EXPECT_FALSE(text->MeasureSubString(b[0], b[1], b[2], rect)) << b[0] << " " << b[1] << " " << b[2];
}

TEST_F(TextTest, ChangesRemeasureAndKeepTheAlpha) {
  RefCounterPtr<Text> text = Make(L"ab", 100, 0);
  EXPECT_EQ(20.0f, text->GetMeasuredWidth());
  text->SetText(L"abcd");
  EXPECT_EQ(40.0f, text->GetMeasuredWidth());
  text->SetPlacementSize(20, 100);
  // Without the word-breaking style, four glyphs stay on one line even in a layout 20 wide.
  EXPECT_EQ(1, text->GetMeasuredLines());
  EXPECT_FALSE(text->DoesTextFits());
  text->SetAlpha(0.5f);
  text->SetModulateColor(Color::Red());
  RefCounterPtr<BitmapFont> same = Font("gfx/project/fonts/Mono");
  // Setting the text together with a font resets the modulate colour to white but leaves the alpha
  // alone.
  text->SetText(*same, L"a");
  EXPECT_EQ(0.5f, text->GetAlpha());
  EXPECT_EQ(Color::White(), text->GetModulateColor());
  EXPECT_EQ(10.0f, text->GetMeasuredWidth());
}

// Languages EN (capitals only) and DE.
class CapitalsPersist : public mwtest::TwoLanguages {
public:
  void GetLanguageSettings(const std::string& id, LanguageSettings& settings) const override {
    settings.onlyCapitals = id == "EN";
  }
};

TEST_F(TextTest, ACapitalsLanguageDrawsCapitalsButKeepsTheText) {
  CapitalsPersist persist;
  Locale::Instance().LoadLocale(persist);
  // Made after the locale is loaded, with EN as the current language. GetText must still return
  // what was passed in, so capitals may appear in the glyphs alone.
  RefCounterPtr<Text> text = Make(L"abc", 100, 0);
  EXPECT_EQ(L"abc", text->GetText());
  const impl::TextLine& line = text->GetMeasuredText().GetLines().at(0);
  ASSERT_EQ(3u, line.glyphs.size());
  EXPECT_EQ(L'A', line.glyphs[0]->character);
  EXPECT_EQ(L'C', line.glyphs[2]->character);

  // A new text is made after the switch, so that it is laid out under DE.
  Locale::Instance().SetLanguageId("DE", false);
  RefCounterPtr<Text> plain = Make(L"abc", 100, 0);
  EXPECT_EQ(L'a', plain->GetMeasuredText().GetLines().at(0).glyphs[0]->character);
  // The style asks for capitals even where the language does not.
  RefCounterPtr<Text> forced = Make(L"abc", 100, e_TextStyle_Capitals);
  EXPECT_EQ(L'A', forced->GetMeasuredText().GetLines().at(0).glyphs[0]->character);
}

} // namespace
