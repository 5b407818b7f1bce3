/*
 * Runs the tsrfont program as a separate process and checks what it leaves on disk. Written fonts
 * are loaded through the font cache and their glyph measures compared with those FreeType gives
 * for the same file and size. The other tests look at the exit code, the error text and the files
 * that must not appear or change.
 */
#include "FontFixture.h"

#include <Tessera/Graphics/BitmapFontImpl.h>
#include <Tessera/Graphics/BitmapFontImplManager.h>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace tsr;
using namespace spritetest;

namespace {

const char* const c_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What FreeType gives for one character at a pixel size.
struct Reference {
  int advance;
  int width;
};

// Returns -1 for both measures when the font or the character cannot be loaded, which no real
// glyph width matches.
Reference FreeTypeReference(unsigned long code, int pixels) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  Reference r{-1, -1};
  if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, c_Font, 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // Rendering is needed for the bitmap to have a width. The advance comes in 64ths of a pixel
    // and is rounded to the nearest one: 352 is 5.5 pixels, and (352 + 32) >> 6 gives 6.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0)
      r = Reference{static_cast<int>((face->glyph->advance.x + 32) >> 6),
                    static_cast<int>(face->glyph->bitmap.width)};
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return r;
}

class TsrFontToolTest : public FontTest {};

TEST_F(TsrFontToolTest, WrittenFontsLoadWithFreeTypesMeasures) {
  const std::string folder = FontFolder();
  ASSERT_EQ(0, mwtest::RunProgram(
                   {mwtest::BuiltPath("tsrfont"), c_Font, "20", "32,39,41,65,103,228", folder, "Made"}));
  const std::string description = mwtest::ReadFile(folder + "/Made.txt");
  // The characters stand unescaped between single quotes, so the apostrophe appears as three in a
  // row and code 228 as its two UTF-8 bytes.
  for (const char* quoted : {"' '", "')'", "'''", "'\xC3\xA4'"})
    EXPECT_NE(std::string::npos, description.find(quoted)) << quoted;
  ASSERT_TRUE(mwtest::FileExists(folder + "/_Made.png"));

  impl::BitmapFontImpl& font = fonts->GetCache().GetFont(L"Made");
  for (wchar_t c : std::wstring(L" ')Ag\u00e4")) {
    const impl::BitmapChar* glyph = font.FindBitmapChar(c);
    ASSERT_NE(nullptr, glyph) << static_cast<int>(c);
    const Reference expected = FreeTypeReference(static_cast<unsigned long>(c), 20);
    EXPECT_EQ(expected.advance, glyph->advance) << static_cast<int>(c);
    EXPECT_EQ(expected.width, glyph->rect.GetWidth()) << static_cast<int>(c);
  }
  EXPECT_EQ(0, font.GetBitmapChar(L'A').page);
  // Gives back the font taken from the cache by GetFont above.
  fonts->GetCache().ReleaseFont(&font);
}

TEST_F(TsrFontToolTest, RefusesBadArguments) {
  const std::string folder = FontFolder();
  // An open range, a size of 0, a range running backwards, a name that leads out of the folder, a
  // font file that does not exist, and a call without folder and name.
  const std::vector<std::vector<std::string>> cases = {
      {c_Font, "20", "65-", folder, "X"},
      {c_Font, "0", "65", folder, "X"},
      {c_Font, "20", "90-65", folder, "X"},
      {c_Font, "20", "65", folder, "../X"},
      {"/nonexistent.ttf", "20", "65", folder, "X"},
      {c_Font, "20", "65"},
  };
  for (std::vector<std::string> args : cases) {
    // The program goes in front, so args[2] and args[3] are the size and the characters, present
    // even in the shortest case.
    args.insert(args.begin(), mwtest::BuiltPath("tsrfont"));
    EXPECT_NE(0, mwtest::RunProgram(args)) << args[2] << " " << args[3];
  }
  EXPECT_FALSE(mwtest::FileExists(folder + "/X.txt"));
}

// Into a folder that is missing, or is a file, nothing is written and the
// message names that folder with the set's first file.
TEST_F(TsrFontToolTest, NamesTheFolderItCannotWriteInto) {
  const std::string folder = FontFolder();
  mwtest::WriteFile(folder + "/plain", "a file");
  const struct {
    std::string into;
    std::string why;
  } cases[] = {
      {folder + "/missing/deeper", "the folder " + folder + "/missing/deeper does not exist"},
      {folder + "/plain", folder + "/plain is not a folder"},
  };
  const std::string errors = folder + "/errors.txt";
  for (const auto& c : cases) {
    // The last argument names the file that receives the program's error output.
    EXPECT_EQ(
        1, mwtest::RunProgram({mwtest::BuiltPath("tsrfont"), c_Font, "20", "65", c.into, "X"}, "", errors));
    const std::string said = mwtest::ReadFile(errors);
    EXPECT_NE(std::string::npos, said.find("tsrfont: cannot write " + c.into + "/_X.png: " + c.why + "\n"))
        << said;
  }
  // The missing folder is not created on the way, and the plain file keeps its contents.
  EXPECT_FALSE(mwtest::FileExists(folder + "/missing"));
  EXPECT_EQ("a file", mwtest::ReadFile(folder + "/plain"));
}

} // namespace
