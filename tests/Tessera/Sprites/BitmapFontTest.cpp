/*
 * Loads bitmap fonts from small text descriptions and strip images and checks how glyphs are
 * packed, measured, reported as faulty and drawn. A test writes a font with AddFont and then asks
 * either the manager for a font and its drawer or the cache for the loaded glyph data. The last
 * tests record draws with their whole vertices and compare the batched ways of drawing with a
 * plain loop over single glyphs or pieces. Fonts taken from the cache directly have to be given
 * back, which LoadedFont does for the tests that use it.
 */
#include "FontFixture.h"

#include <Tessera/Graphics/BitmapFontDrawer.h>
#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/BitmapFontImplManager.h>
#include <Tessera/Graphics/Sprite.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

using namespace tsr;
using namespace spritetest;

namespace {

// The loaded font behind a name (one use, given back at the end).
class LoadedFont {
public:
  // The font is looked up through m_cache, so m_cache has to stay declared before m_font: members
  // are set up in the order of their declaration.
  LoadedFont(BitmapFontManager& fonts, const std::wstring& name)
      : m_cache(fonts.GetCache()), m_font(m_cache.GetFont(name)) {}
  ~LoadedFont() { m_cache.ReleaseFont(&m_font); }
  const impl::BitmapFontImpl* operator->() const { return &m_font; }

private:
  impl::BitmapFontImplManager& m_cache;
  impl::BitmapFontImpl& m_font;
};

TEST_F(FontTest, StripLinesArePackedOntoPages) {
  const struct {
    int height, glyphs, glyphWidth;
    std::vector<RectT<int>> pages;
  } cases[] = {
      // Two 100-wide glyphs a line, six lines on a 256-wide page.
      {40, 16, 100, {RectT<int>(0, 0, 256, 256), RectT<int>(0, 0, 256, 128)}},
      {300, 2, 300, {RectT<int>(0, 0, 512, 512), RectT<int>(0, 0, 512, 512)}},
  };
  for (const auto& c : cases) {
    const std::wstring chars = std::wstring(L"ABCDEFGHIJKLMNOP").substr(0, c.glyphs);
    const std::string name = "Strip" + std::to_string(c.height);
    AddFont(name, Describe(Row(chars, 5, c.glyphWidth, c.height)), c.glyphs * c.glyphWidth, c.height);
    // Drops the pages made for the font before, so that the comparison sees only this font's
    // pages.
    scene.renderer->created.clear();
    LoadedFont font(*fonts, CharConv::U8ToW(name));
    EXPECT_EQ(c.pages, scene.renderer->created) << c.height;
    EXPECT_EQ(static_cast<float>(c.height), font->GetFontHeight());
  }
  LoadedFont font(*fonts, L"Strip40");
  // The 13th glyph starts the seventh line: the second page's top.
  const impl::BitmapChar& m = font->GetBitmapChar(L'M');
  EXPECT_EQ(1, m.page);
  EXPECT_EQ(RectT<int>(0, 0, 100, 40), m.rect);
  // The fourth glyph is the second one on the second line, hence 100 across and 40 down.
  const impl::BitmapChar& d = font->GetBitmapChar(L'D');
  EXPECT_EQ(0, d.page);
  EXPECT_EQ(RectT<int>(100, 40, 200, 80), d.rect);
}

TEST_F(FontTest, MissingCharactersDrawAsAQuestionMark) {
  AddFont("Marks", Describe({{L'A', 10, 0, 0, 8, 20}, {L'?', 7, 8, 0, 8, 20}, {L'-', 3, 16, 0, 8, 20}}), 24,
          20);
  RefCounterPtr<BitmapFont> font = Font("Marks");
  RefCounterPtr<BitmapFontDrawer> drawer;
  // The gap of 2 goes between characters only and the 5 is added to the line height: "AZ" is 10 +
  // 2 + 7 wide and 20 + 5 high. A single character has no gap, and an empty string keeps the
  // height of a line.
  font->CreateFontDrawer(PointT<float>(2, 5), drawer);
  PointT<float> size;
  // Both "?" and "-" are in the font; the width of 7 shows that "?" is taken first.
  drawer->MeasureString(L"Z", size);
  EXPECT_EQ(PointT<float>(7, 25), size);
  drawer->MeasureString(L"AZ", size);
  EXPECT_EQ(PointT<float>(10 + 2 + 7, 25), size);
  drawer->MeasureString(L"", size);
  EXPECT_EQ(PointT<float>(0, 25), size);
  // Being drawn by a substitute does not make a character available. The line feed is available
  // because loading adds it.
  EXPECT_FALSE(font->IsCharAvailable(L'Z'));
  EXPECT_TRUE(font->IsCharAvailable(L'\n'));
}

TEST_F(FontTest, SpaceAndLineFeedAreMadeWhenMissing) {
  AddFont("NoSpace", Describe({{L'A', 10, 0, 0, 8, 20}, {L'B', 20, 8, 0, 8, 20}}), 16, 20);
  AddFont("Spaced", Describe({{L' ', 4, 0, 0, 0, 0}, {L'B', 20, 8, 0, 8, 20}}), 16, 20);
  {
    LoadedFont font(*fonts, L"NoSpace");
    // 0.625 times the average advance of 15, rounded.
    EXPECT_EQ(9, font->GetBitmapChar(L' ').advance);
    // Page -1 marks a character that has no image and only moves the pen.
    EXPECT_EQ(-1, font->GetBitmapChar(L' ').page);
    EXPECT_EQ(9, font->GetBitmapChar(L'\n').advance);
    // Neither "?*%#-": the space stands in.
    EXPECT_EQ(L' ', font->GetNoCharBitmapChar().character);
  }
  LoadedFont font(*fonts, L"Spaced");
  // The line feed copies the advance of the font's own space; no average is taken when a space
  // exists.
  EXPECT_EQ(4, font->GetBitmapChar(L'\n').advance);
  // The characters come in the order of their codes: line feed, space, then "B".
  EXPECT_EQ(L"\n B", font->GetAllCharsString());
}

TEST_F(FontTest, EveryTenthCharacterIsFollowedByABlank) {
  // Loading adds a line feed and a space to the 23 letters, which gives 25 characters and room for
  // two of the inserted blanks.
  AddFont("Letters", Describe(Row(L"ABCDEFGHIJKLMNOPQRSTUVW", 5, 4, 10)), 92, 10);
  const std::wstring all = Font("Letters")->GetAllCharsString();
  ASSERT_GT(all.size(), 20u);
  // The line feed, the space and "A" to "H" fill places 0 to 9. The inserted blank counts towards
  // the next ten, so only nine characters lie between the blanks at 10 and 20.
  EXPECT_EQ(L' ', all[10]);
  EXPECT_EQ(L' ', all[20]);
  EXPECT_EQ(L'\n', all[0]);
}

TEST_F(FontTest, NamesResolvingToOnePathShareOneFont) {
  AddFont("Caption", Describe(Row(L"AB", 10, 8, 20)), 16, 20);
  AddFont("Debug", Describe(Row(L"01", 10, 8, 20)), 16, 20, "framework");
  RefCounterPtr<BitmapFont> a = Font("Caption");
  RefCounterPtr<BitmapFont> b = Font("gfx/project/fonts/Caption");
  EXPECT_EQ(a->GetFontId(), b->GetFontId());
  EXPECT_EQ(L"gfx/project/fonts/Caption", a->GetFontName());
  EXPECT_EQ(L"gfx/framework/fonts/Debug", Font("Debug")->GetFontName());
  // "Caption" counts once for its two names. "Debug" is still counted although its handle was a
  // temporary: a font stays cached after its last use until the cache is cleared.
  EXPECT_EQ(2u, fonts->GetCache().GetCachedCount());
  // Both handles are let go first, so that no font is in use when the cache is cleared.
  a = nullptr;
  b = nullptr;
  fonts->ClearCache();
  EXPECT_EQ(0u, fonts->GetCache().GetCachedCount());
}

TEST_F(FontTest, FailuresNameTheFontAndCacheNothing) {
  AddFont("Bad", "Define WidthList (1)", 0, 0);
  // The .bin file is enough for the name to be found, so the error moves on to the missing text
  // file.
  mwtest::WriteFile(FontFolder() + "/Lonely.bin", "x");
  EXPECT_EQ("Bitmap font does not exist: Nope.", ErrorOf([&] { Font("Nope"); }));
  EXPECT_EQ("Bitmap font txt file does not exist: gfx/project/fonts/Lonely.txt.",
            ErrorOf([&] { Font("Lonely"); }));
  // "Define WidthList" has 16 characters; the reading stops right after the name of a list that
  // comes before the character list.
  EXPECT_EQ("Invalid bitmap font txt file: gfx/project/fonts/Bad. Failed at position (wchar_t): 16.",
            ErrorOf([&] { Font("Bad"); }));
  EXPECT_EQ(0u, fonts->GetCache().GetCachedCount());
}

TEST_F(FontTest, MalformedDescriptionsAreInvalidAtTheirPosition) {
  // With their line ends the four parts are 28, 23, 40 and 32 characters long, which is the base
  // for the positions below. For the short width list, 28 + 17 characters lead up to the bracket
  // and "(3)" ends at 48, where a comma was needed. A change to one of these strings shifts the
  // expected numbers.
  const std::string chars = "Define CharList\n( 'A' 'B' )\n";
  const std::string widths = "Define WidthList\n(3,4)\n";
  const std::string rects = "Define RectList\n((0,0,2,10),(2,0,2,10))\n";
  const std::string offsets = "Define OffsetList\n((0,0),(0,0))\n";
  // The position is in characters after the offending read, -1 once the
  // reading ran past the end or a number could not be read.
  const struct {
    std::string description;
    long position;
  } cases[] = {
      {widths + chars + rects + offsets, 16},                        // a list before the characters
      {chars + widths + rects, -1},                                  // no offsets
      {chars + widths + rects + "OffsetList\n((0,0),(0,0))\n", -1},  // offsets without "Define"
      {"CharList\n( 'A' 'B' )\n" + widths + rects + offsets, 37},    // characters without "Define"
      {"CharList\n( 'A' 'B' )\n", -1},                               // no "Define" at all
      {chars + "Define WidthList\n(3)\n" + rects + offsets, 48},     // a width short
      {chars + "Define WidthList\n(3,4,5)\n" + rects + offsets, 52}, // a width too many
      {chars + "Define WidthList\n3,4)\n" + rects + offsets, 46},    // no opening bracket
      {chars + "Define WidthList\n(3 4)\n" + rects + offsets, 49},   // no comma
      {chars + widths + "Define RectList\n((0,0,2),(2,0,2,10))\n" + offsets, 75}, // three values
      {chars + widths + "Define RectList\n((0,0,2,10))\n" + offsets, 79},         // a rectangle short
      {chars + widths + rects + "Define OffsetList\n((0,0),(0,0]\n", 121},        // a wrong closing bracket
      {chars + widths + rects + "Define OffsetList\n((0,0),(0,0)", -1},           // the text ends in a list
      {"Define CharList\n( 'A' 'B' ", -1},                                        // the list never closes
      {"Define CharList\n( )\n" + widths + rects + offsets, 19},                  // no characters
      {chars + "Define WidthList\n(3,x)\n" + rects + offsets, -1},                // not a number
      {chars + "Define WidthList\n(3,99999999999)\n" + rects + offsets, -1},      // too large a number
      {chars + widths + "Define RectList\n((0,0,300,10),(2,0,2,10))\n" + offsets, -1}, // wider than a page
  };
  int n = 0;
  for (const auto& c : cases) {
    // A name of its own for each case keeps the cases apart in the cache and in the error text.
    const std::string name = "Bad" + std::to_string(n++);
    // The strip is 400 wide, so the rectangle of 300 in the last case does fit the image; it is
    // the page that is too narrow for it.
    AddFont(name, c.description, 400, 10);
    EXPECT_EQ("Invalid bitmap font txt file: gfx/project/fonts/" + name +
                  ". Failed at position (wchar_t): " + std::to_string(c.position) + ".",
              ErrorOf([&] { Font(name); }))
        << c.description;
  }
  EXPECT_EQ(0u, fonts->GetCache().GetCachedCount());
}

TEST_F(FontTest, RectanglesBeyondTheIntegerRangeAreRefused) {
  // The offsets stand before the rectangles here: after the character list the other lists may
  // come in a different order.
  const std::string head =
      "Define CharList\n( 'A' 'B' )\nDefine WidthList\n(3,4)\nDefine OffsetList\n((0,0),(0,0))\n";
  // Rectangles are left, top, width and height, and it is the far edge that leaves the integer
  // range: 2000000000 + 2000000000, 2147483647 + 1 and -2147483648 - 1. The error names the
  // character by its code, 65 for "A" and 66 for "B".
  const struct {
    const char* rects;
    const char* error;
  } cases[] = {
      {"((0,0,2,10),(2000000000,0,2000000000,10))",
       "character 66 out of range: (2000000000,0,2000000000,10)"},
      {"((0,2147483647,2,1),(2,0,2,10))", "character 65 out of range: (0,2147483647,2,1)"},
      {"((-2147483648,0,-1,10),(2,0,2,10))", "character 65 out of range: (-2147483648,0,-1,10)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Far" + std::to_string(n++);
    AddFont(name, head + "Define RectList\n" + c.rects + "\n", 400, 10);
    EXPECT_EQ("Invalid bitmap font txt file: gfx/project/fonts/" + name + ". Rectangle of " + c.error + ".",
              ErrorOf([&] { Font(name); }));
  }
  // The most negative number is read; a rectangle ending at the largest one loads.
  AddFont("Edge", head + "Define RectList\n((-2147483648,0,2,10),(2147483645,0,2,10))\n", 400, 10);
  LoadedFont font(*fonts, L"Edge");
  // 2147483645 + 2 is exactly the largest integer, so the rectangle is accepted. It lies far
  // outside the strip, and so the glyph has no page.
  EXPECT_EQ(-1, font->GetBitmapChar(L'B').page);
}

TEST_F(FontTest, SurplusRectanglesEndTheListEarly) {
  // Text ahead of the first "Define" and sections with an unknown name are passed over.
  const std::string chars = "Define CharList\n( 'A' 'B' )\n";
  const std::string widths = "Define WidthList\n(3,4)\n";
  const std::string offsets = "Define OffsetList\n((0,0),(0,0))\n";
  // Surplus rectangles after a comma end the list early; later sections may repeat.
  AddFont("Lenient",
          "header\n" + chars + widths + "Define RectList\n((0,0,2,10),(2,0,2,10),(9,9,9,9))\n" + offsets +
              "Define Comment x\nDefine WidthList\n(5,6)\n",
          4, 10);
  LoadedFont font(*fonts, L"Lenient");
  // The second width list replaces the first, so "B" advances by 6 and not by 4.
  EXPECT_EQ(6, font->GetBitmapChar(L'B').advance);
  // The description gives a width and a height, the loaded glyph holds right and bottom edges:
  // (2,0,2,10) becomes (2,0,4,10).
  EXPECT_EQ(RectT<int>(2, 0, 4, 10), font->GetBitmapChar(L'B').rect);
}

TEST_F(FontTest, QuotedBlanksBracketsAndApostrophesAreCharacters) {
  AddFont("Quotes",
          "Define CharList\n( ' ' ')' ''' 'x','y' )\nDefine WidthList\n(1,2,3,4,5)\n"
          "Define RectList\n((0,0,1,4),(1,0,1,4),(2,0,1,4),(3,0,1,4),(4,0,1,4))\n"
          "Define OffsetList\n((0,0),(0,0),(0,0),(0,0),(0,0))\n",
          5, 4);
  // Exactly one character stands between two quotes, so a bracket or an apostrophe there does not
  // end the list or the quote. Commas between the characters are optional. The widths 1 to 5 show
  // that each character kept its own place.
  LoadedFont font(*fonts, L"Quotes");
  EXPECT_EQ(1, font->GetBitmapChar(L' ').advance);
  EXPECT_EQ(2, font->GetBitmapChar(L')').advance);
  EXPECT_EQ(3, font->GetBitmapChar(L'\'').advance);
  EXPECT_EQ(5, font->GetBitmapChar(L'y').advance);
}

TEST_F(FontTest, GlyphsOutsideTheStripOnlyAdvance) {
  // "B" lies beyond the 16-pixel strip; "C" has a negative size.
  AddFont("Outside", Describe({{L'A', 10, 0, 0, 8, 20}, {L'B', 12, 40, 0, 8, 20}, {L'C', 14, 8, 0, -4, 20}}),
          16, 20);
  RefCounterPtr<BitmapFont> font = Font("Outside");
  RefCounterPtr<BitmapFontDrawer> drawer;
  font->CreateFontDrawer(PointT<float>(), drawer);
  PointT<float> size;
  drawer->MeasureString(L"ABC", size);
  // All three advances count, 10 + 12 + 14, although only "A" has an image and gives a quad.
  EXPECT_EQ(36.0f, size.x);
  EXPECT_EQ(1u, QuadCount(DrawFrame(*scene.renderer,
                                    [&] { drawer->RenderString(L"ABC", PointT<float>(100, 100)); })));

  // A missing strip gives the placeholder, and the font still loads.
  AddFont("NoStrip", Describe(Row(L"AB", 10, 8, 20)), 0, 0);
  LoadedFont placeholder(*fonts, L"NoStrip");
  EXPECT_EQ(10, placeholder->GetBitmapChar(L'B').advance);
}

TEST_F(FontTest, GlyphsLandWithTheirOffsetAtThePen) {
  AddFont(
      "Offsets",
      "Define CharList\n( 'A' 'B' )\nDefine WidthList\n(10,12)\nDefine RectList\n((0,2,8,10),(8,0,8,20))\n"
      "Define OffsetList\n((1,2),(-1,0))\n",
      16, 20);
  RefCounterPtr<BitmapFont> font = Font("Offsets");
  RefCounterPtr<BitmapFontDrawer> drawer;
  font->CreateFontDrawer(PointT<float>(3, 0), drawer);
  const std::vector<Draw> draws =
      DrawFrame(*scene.renderer, [&] { drawer->RenderString(L"AB", PointT<float>(100, 50)); });
  // Both glyphs lie on one page and so share a draw. Each lists its left edge twice and then its
  // right edge twice.
  ASSERT_EQ(1u, draws.size());
  // A at 100 + 1; B at 100 + 10 + 3 - 1.
  EXPECT_EQ((std::vector<float>{101, 101, 109, 109, 112, 112, 120, 120}), draws[0].positions);
}

// One draw with its whole vertices and transform origins.
struct RecordedDraw {
  unsigned long first, count;
  std::vector<float> vertices;
  // Textures are compared by address, so two recordings can match only if they were drawn from the
  // same loaded pages.
  Texture* texture;
  PointT<float> scaleOrigin, rotationOrigin;
  // Vertices are compared as numbers: a negative zero equals a positive one, and a value that is
  // not a number equals nothing, itself included.
  bool operator==(const RecordedDraw& o) const {
    return first == o.first && count == o.count && vertices == o.vertices && texture == o.texture &&
           scaleOrigin == o.scaleOrigin && rotationOrigin == o.rotationOrigin;
  }
};

// Keeps its vertices where a batcher may write them directly, and records draws.
class RecordingPrimitiveRenderer : public rendertest::StoringPrimitiveRenderer {
public:
  RecordingPrimitiveRenderer(Renderer& renderer, unsigned long count, unsigned long size, unsigned format,
                             std::vector<RecordedDraw>& draws)
      : StoringPrimitiveRenderer(renderer, count, size, format, true), m_draws(draws) {}

protected:
  void OnDraw(unsigned long first, unsigned long count, const RenderingParams& p) override {
    // The vertices are copied at the time of the draw because the store can be filled again for
    // the next batch. They are taken as plain floats, so the vertex size has to be a multiple of a
    // float's size.
    std::vector<float> vertices(count * m_vertexSize / sizeof(float));
    std::memcpy(vertices.data(), Vertices(first), vertices.size() * sizeof(float));
    m_draws.push_back(
        {first, count, vertices, p.texture0.Get(), p.modelView.scaleOrigin, p.modelView.rotationOrigin});
  }

private:
  // Refers to the list inside the RecordingRenderer, which therefore has to outlive every draw
  // made through this object.
  std::vector<RecordedDraw>& m_draws;
};

class RecordingRenderer : public SpriteRenderer {
public:
  explicit RecordingRenderer(Window& window) : SpriteRenderer(window) {}
  // The overridden method is const, hence the cast and the mutable list. Every primitive renderer
  // made here adds to that one list, so it holds the draws of a frame in their order.
  void CreatePrimitiveRenderer(unsigned long count, unsigned long size, unsigned int format,
                               RefCounterPtr<PrimitiveRenderer>& renderer) const override {
    renderer =
        new RecordingPrimitiveRenderer(const_cast<RecordingRenderer&>(*this), count, size, format, records);
  }
  mutable std::vector<RecordedDraw> records;
};

TEST_F(FontTest, StringsDrawWhatGlyphByGlyphSpritesDraw) {
  // Two 200-wide glyphs on each 512-wide page: "c" lies on the second page.
  AddFont("Pages", Describe(Row(L"abc", 7, 200, 300)), 600, 300);
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<RecordingRenderer> renderer = new RecordingRenderer(*window);
  // A manager of its own, since the fonts have to be made on the recording renderer for their
  // draws to be seen.
  BitmapFontManager manager(*renderer);
  RefCounterPtr<BitmapFont> font;
  manager.GetFont(L"Pages", font);
  // Takes a further use of the font, which is given back at the end, after the sprites and drawers
  // of the inner block are gone.
  impl::BitmapFontImpl& loaded = manager.GetCache().GetFont(L"Pages");
  {
    std::vector<RefCounterPtr<Sprite>> sprites;
    loaded.CreateFontSprites(sprites);
    // One sprite for each page.
    ASSERT_EQ(2u, sprites.size());
    // Fractional pens and gaps round, whole ones need not; parts of the
    // strings lie outside the window; the quads overflow the batcher's store.
    const PointT<float> pens[] = {{10.25f, 20.5f},  {-450.5f, 100}, {700, 450.75f},
                                  {-0.5f, -299.5f}, {-3, 450},      {40, -299}};
    // A zero gap, and a run of one page longer than the drawer takes at once.
    const std::wstring texts[] = {L"abcab ca", std::wstring(300, L'a') + L"bc"};
    for (const float gap : {1.5f, 2.0f, -0.25f, 0.0f}) {
      for (const std::wstring& text : texts) {
        RefCounterPtr<BitmapFontDrawer> drawer;
        font->CreateFontDrawer(PointT<float>(gap, 0), drawer);
        // Converted once, so both ways of drawing work on the very same glyphs.
        const BitmapCharString glyphs = drawer->ConvertString(text);
        const auto frame = [&](const std::function<void(const PointT<float>&)>& draw) {
          renderer->records.clear();
          // The object part of the depth position moves on as things are drawn. Its growth over
          // the frame is compared too, since a different count would change the depth of whatever
          // is drawn next.
          const int before = renderer->GetZPosition().object;
          renderer->Begin2DScene();
          for (int repeat = 0; repeat < 100; ++repeat)
            for (const PointT<float>& pen : pens)
              draw(pen);
          renderer->End2DScene();
          return std::make_pair(renderer->records, renderer->GetZPosition().object - before);
        };
        const auto direct = frame([&](const PointT<float>& pen) { drawer->RenderString(glyphs, pen); });
        const auto byGlyph = frame([&](const PointT<float>& pen) {
          PointT<float> at = pen;
          for (std::size_t i = 0; i < glyphs.size(); ++i) {
            // RenderChar itself moves the pen on by the advance. The gap is added ahead of each
            // glyph but the first, which matches the drawer putting gaps only between characters.
            if (i > 0)
              at.x += gap;
            loaded.RenderChar(sprites, *glyphs[i], false, at);
          }
        });
        const long drawn = static_cast<long>(text.size() - std::count(text.begin(), text.end(), L' '));
        // Each glyph with an image takes one step in depth, even where it falls outside the
        // window. "abcab ca" has 7 of them, so six pens and 100 repeats give 4200 steps.
        EXPECT_EQ(drawn * 6 * 100, direct.second) << gap; // the blank has no image
        EXPECT_EQ(byGlyph.second, direct.second) << gap;
        // Rules out a match of two empty or nearly empty recordings and shows that the frame was
        // split into many draws.
        EXPECT_GT(direct.first.size(), 10u) << gap;
        EXPECT_TRUE(byGlyph.first == direct.first) << gap << " " << text.size();
      }
    }
  }
  manager.GetCache().ReleaseFont(&loaded);
}

TEST_F(FontTest, PiecesDrawWhatOnePieceAtATimeDraws) {
  // Placements a font's sprites never have: a centre, a translation, kept or
  // fractional positions.
  AddFont("Strip", Describe(Row(L"ab", 7, 40, 30)), 80, 30);
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<RecordingRenderer> renderer = new RecordingRenderer(*window);
  BitmapFontManager manager(*renderer);
  impl::BitmapFontImpl& loaded = manager.GetCache().GetFont(L"Strip");
  {
    const Sprite::Piece fractional[] = {{RectT<int>(0, 0, 40, 30), PointT<float>(10.25f, 20.5f)},
                                        {RectT<int>(40, 0, 80, 30), PointT<float>(-30.75f, -10.5f)},
                                        {RectT<int>(-5, 10, 30, 50), PointT<float>(400.5f, 0.25f)},
                                        {RectT<int>(0, 0, 80, 30), PointT<float>(-79.5f, 300)}};
    const Sprite::Piece whole[] = {{RectT<int>(0, 0, 40, 30), PointT<float>(10, 20)},
                                   {RectT<int>(40, 0, 80, 30), PointT<float>(-30, -11)},
                                   {RectT<int>(-5, 10, 30, 50), PointT<float>(401, 0)},
                                   {RectT<int>(0, 0, 80, 30), PointT<float>(-79, 300)}};
    // With whole pieces the caller says so. Pages are a power of two wide: a
    // centre of a third leaves a fraction.
    const struct {
      PointT<float> center, translation;
      // The first flag makes the sprite keep to whole positions; the second picks the
      // whole-numbered pieces and is also passed on to RenderPieces.
      bool whole, wholePieces;
    } cases[] = {{{0.5f, 0.25f}, {3.25f, -1.5f}, true, false}, {{1, 0}, {-0.5f, 0.75f}, false, false},
                 {{0.5f, 0.25f}, {3.25f, -1.5f}, true, true},  {{1, 0}, {-0.5f, 0.75f}, false, true},
                 {{0.5f, 0.25f}, {2, -3}, true, true},         {{1.0f / 3, 0}, {2, -3}, true, true}};
    for (const auto& c : cases) {
      const Sprite::Piece* pieces = c.wholePieces ? whole : fractional;
      // Each way of drawing gets freshly made sprites, so no clip, position or depth left by the
      // first run can reach the second.
      std::vector<RefCounterPtr<Sprite>> sprites[2];
      const auto frame = [&](std::vector<RefCounterPtr<Sprite>>& set,
                             const std::function<void(Sprite&)>& draw) {
        loaded.CreateFontSprites(set);
        Sprite& sprite = *set.at(0);
        sprite.Placement()
            .SetCenter(c.center)
            .SetTranslation(c.translation)
            .SetMaintainIntegerPosition(c.whole);
        renderer->records.clear();
        const int before = renderer->GetZPosition().object;
        renderer->Begin2DScene();
        for (int repeat = 0; repeat < 50; ++repeat)
          draw(sprite);
        renderer->End2DScene();
        // Besides the draws, the frame reports how far the renderer's depth moved and where the
        // sprite's own depth ended. Drawing pieces together has to leave both as single renders
        // do.
        return std::make_tuple(renderer->records, renderer->GetZPosition().object - before,
                               sprite.GetZPosition().object - before);
      };
      const auto together = frame(sprites[0], [&](Sprite& s) {
        RectT<float> world;
        // Without a mapping from the renderer, an empty rectangle is passed as the visible world.
        if (!renderer->GetMapRects(&world, nullptr))
          world = RectT<float>();
        s.RenderPieces(pieces, 4, world, c.wholePieces);
      });
      const auto alone = frame(sprites[1], [&](Sprite& s) {
        for (int i = 0; i < 4; ++i) {
          // This loop is the reference: clip and position are set before each Render, in the order
          // of the pieces.
          s.SetClipRect(pieces[i].clip);
          s.Placement().SetPosition(pieces[i].position);
          s.Render();
        }
      });
      EXPECT_GT(std::get<0>(together).size(), 0u);
      EXPECT_TRUE(std::get<0>(together) == std::get<0>(alone))
          << c.center.x << " " << c.translation.x << " " << c.wholePieces;
      EXPECT_EQ(std::get<1>(alone), std::get<1>(together)) << c.whole;
      EXPECT_EQ(std::get<2>(alone), std::get<2>(together)) << c.whole;
    }
  }
  manager.GetCache().ReleaseFont(&loaded);
}

TEST_F(FontTest, PiecesAtTheFrameAndWorldEdgesDrawWhatOnePieceAtATimeDraws) {
  // Clips on, one past and inside each edge of the frame, empty or turned
  // over, at positions that touch, just overlap or miss the visible world,
  // and ones that are not numbers, without rounding.
  AddFont("Strip", Describe(Row(L"ab", 7, 40, 30)), 80, 30);
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<RecordingRenderer> renderer = new RecordingRenderer(*window);
  BitmapFontManager manager(*renderer);
  impl::BitmapFontImpl& loaded = manager.GetCache().GetFont(L"Strip");
  {
    std::vector<RefCounterPtr<Sprite>> probe;
    loaded.CreateFontSprites(probe);
    // The clips below are built around this frame, the size of a whole page and not of the 80 by
    // 30 strip.
    const int w = probe.at(0)->GetWidth(), h = probe.at(0)->GetHeight();
    RectT<float> world;
    ASSERT_TRUE(renderer->GetMapRects(&world, nullptr));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const RectT<int> clips[] = {{0, 0, w, h},     {-1, 0, w, h},    {0, -1, w, h},
                                {0, 0, w + 1, h}, {0, 0, w, h + 1}, {1, 2, w - 1, h - 2},
                                {5, 0, 5, h},     {0, 7, w, 7},     {10, 0, 4, h},
                                {-w, 0, 0, h},    {w, 0, 2 * w, h}, {-9, -9, 2 * w, 2 * h}};
    // At world.left - w the right edge of a full-frame piece just touches the world, and half a
    // unit more makes it overlap. The right, top and bottom edges are tried in the same way. The
    // negative zeros are there for the bitwise comparison further down.
    const PointT<float> positions[] = {{world.left - w, 0},
                                       {world.left - w + 0.5f, 0},
                                       {world.right, 10},
                                       {world.right - 0.25f, 10},
                                       {20, world.top - h},
                                       {20, world.bottom - 0.5f},
                                       {-0.0f, -0.0f},
                                       {33.75f, 17.5f},
                                       {nan, 5},
                                       {5, nan},
                                       {-inf, 5},
                                       {inf, inf}};
    std::vector<Sprite::Piece> pieces;
    // Every clip meets every position: 12 times 12 gives 144 pieces for each translation.
    for (const RectT<int>& clip : clips)
      for (const PointT<float>& position : positions)
        pieces.push_back(Sprite::Piece{clip, position});
    const PointT<float> translations[] = {{0, 0}, {0.5f, -0.25f}};
    for (const PointT<float>& translation : translations) {
      const auto frame = [&](const std::function<void(Sprite&)>& draw) {
        std::vector<RefCounterPtr<Sprite>> set;
        loaded.CreateFontSprites(set);
        Sprite& sprite = *set.at(0);
        sprite.Placement().SetTranslation(translation).SetMaintainIntegerPosition(false);
        renderer->records.clear();
        const int before = renderer->GetZPosition().object;
        renderer->Begin2DScene();
        draw(sprite);
        renderer->End2DScene();
        // The clip and the placement are reported as well, because RenderPieces has to leave the
        // sprite as if its last piece had been set by hand. That last piece lies at infinity,
        // which equals itself, so the rectangles can still be compared.
        return std::make_tuple(renderer->records, renderer->GetZPosition().object - before,
                               sprite.GetClipRect(), sprite.GetPlacementRect(false));
      };
      const auto together =
          frame([&](Sprite& s) { s.RenderPieces(pieces.data(), pieces.size(), world, false); });
      const auto alone = frame([&](Sprite& s) {
        for (const Sprite::Piece& piece : pieces) {
          s.SetClipRect(piece.clip);
          s.Placement().SetPosition(piece.position);
          s.Render();
        }
      });
      EXPECT_GT(std::get<0>(together).size(), 0u);
      // A vertex that is not a number would make this comparison fail even for identical draws, so
      // the pieces at such positions must not reach a recorded vertex.
      EXPECT_TRUE(std::get<0>(together) == std::get<0>(alone)) << translation.x;
      // Bit for bit: a zero keeps its sign.
      ASSERT_EQ(std::get<0>(alone).size(), std::get<0>(together).size());
      for (std::size_t i = 0; i < std::get<0>(alone).size(); ++i) {
        const std::vector<float>& a = std::get<0>(alone)[i].vertices;
        const std::vector<float>& b = std::get<0>(together)[i].vertices;
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << i;
      }
      EXPECT_EQ(std::get<1>(alone), std::get<1>(together));
      EXPECT_EQ(std::get<2>(alone), std::get<2>(together));
    }
  }
  manager.GetCache().ReleaseFont(&loaded);
}

} // namespace
