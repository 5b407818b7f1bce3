// tsrfont FONT SIZE CHARACTERS FOLDER NAME
//
// Renders the characters of a TrueType font at SIZE pixels side by side into
// one strip and writes FOLDER/NAME.txt (the bitmap font description) and
// FOLDER/_NAME.png (white, alpha = coverage). CHARACTERS lists code points
// and ranges, for example 32-126,196,223. The two are put in place as one
// set, the description last.
#include "TsrFont.h"

#include "../common/InputFile.h"
#include "../common/OutputFile.h"
#include "../common/PngBytes.h"
#include "../common/Usage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The rectangle is the glyph's place in the strip. The coverage holds one byte per pixel, width *
// height of them without row padding.
struct Glyph {
  uint32_t code;
  int advance;
  int x, y, width, height;
  int offsetX, offsetY;
  std::vector<uint8_t> coverage;
};

const char* const c_Usage = "usage: tsrfont FONT SIZE CHARACTERS FOLDER NAME\n"
                            "  CHARACTERS: code points and ranges, e.g. 32-126,228,246\n";

// Digits only, so signs and blanks are refused. Seven digits at most keep the value below
// 10000000, which strtoul cannot overflow on.
bool ParseNumber(const std::string& text, unsigned long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 7)
    return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

// "a-b,c" into code points in order, each once.
bool ParseCharacters(const std::string& spec, std::vector<uint32_t>& codes) {
  // The loop also runs when start equals the size, so an empty list or a trailing comma yields an
  // empty item, which ParseNumber refuses.
  std::size_t start = 0;
  while (start <= spec.size()) {
    const std::size_t comma = std::min(spec.find(',', start), spec.size());
    const std::string item = spec.substr(start, comma - start);
    // Without a dash the whole item is parsed as both first and last. "32-126" gives 95 code
    // points; "1-2-3" fails because its second part is "2-3".
    const std::size_t dash = item.find('-');
    unsigned long first = 0, last = 0;
    if (!ParseNumber(item.substr(0, dash), first) ||
        !ParseNumber(dash == std::string::npos ? item : item.substr(dash + 1), last) || last < first ||
        last > 0x10FFFF)
      return false;
    // A repeated code point keeps its first place: "66,65-67" gives 66, 65, 67. This order becomes
    // the order of the strip and of the description's lists.
    for (unsigned long c = first; c <= last; ++c)
      if (std::find(codes.begin(), codes.end(), c) == codes.end())
        codes.push_back(static_cast<uint32_t>(c));
    start = comma + 1;
  }
  return !codes.empty();
}

// U+00E4 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x24 give C3 A4. Four bytes are enough
// because ParseCharacters stops at 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Every character quoted, followed by a blank: blank, ")" and apostrophe
// included, the reader takes the character after an apostrophe as it is.
std::string Description(const std::vector<Glyph>& glyphs) {
  // The four lists run in parallel: the nth entry of each belongs to the nth character, so no
  // glyph may be left out of just one of them.
  std::string out = "Define CharList\n(";
  for (const Glyph& g : glyphs) {
    out += " '";
    AppendUtf8(out, g.code);
    out += "'";
  }
  out += " )\n\nDefine WidthList\n(";
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    out += (i ? "," : "") + std::to_string(glyphs[i].advance);
  out += ")\n\nDefine RectList\n(";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    out += std::string(i ? "," : "") + "(" + std::to_string(g.x) + "," + std::to_string(g.y) + "," +
           std::to_string(g.width) + "," + std::to_string(g.height) + ")";
  }
  out += ")\n\nDefine OffsetList\n(";
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    out += std::string(i ? "," : "") + "(" + std::to_string(glyphs[i].offsetX) + "," +
           std::to_string(glyphs[i].offsetY) + ")";
  out += ")\n";
  return out;
}

} // namespace

// Arguments refused here give status 2, later failures 1. A character the font lacks is only
// reported, and the run fails if none is left.
int tsrfont::Run(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv))
    return tools::Usage(c_Usage, true);
  if (argc != 6)
    return tools::Usage(c_Usage);
  unsigned long size = 0;
  std::vector<uint32_t> codes;
  if (!ParseNumber(argv[2], size) || size == 0 || size > 1024) {
    std::fprintf(stderr, "tsrfont: the size must be 1 to 1024 pixels: %s\n", argv[2]);
    return 2;
  }
  if (!ParseCharacters(argv[3], codes)) {
    std::fprintf(stderr, "tsrfont: invalid character list: %s\n", argv[3]);
    return 2;
  }
  const std::string folder = argv[4];
  const std::string name = argv[5];
  if (name.empty() || name.find('/') != std::string::npos) {
    std::fprintf(stderr, "tsrfont: the name must be a plain file name: %s\n", argv[5]);
    return 2;
  }

  // What a killed run left is finished, and both places are looked at,
  // before anything is read.
  const std::string text = folder + "/" + name + ".txt";
  const std::string image = folder + "/_" + name + ".png";
  std::string error = tools::OutputSet::Finish(text);
  if (error.empty())
    error = tools::OutputSet::Check({image, text});
  if (!error.empty()) {
    std::fprintf(stderr, "tsrfont: %s\n", error.c_str());
    return 1;
  }
  // FreeType reads from this buffer without copying it, so it must outlive the face.
  std::string font;
  if (!tools::ReadInput(argv[1], font, error)) {
    std::fprintf(stderr, "tsrfont: %s\n", error.c_str());
    return 1;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                         static_cast<FT_Long>(font.size()), 0, &face) != 0) {
    std::fprintf(stderr, "tsrfont: cannot open the font %s\n", argv[1]);
    // The library is null when its own start failed, and must be released when only the face could
    // not be opened.
    if (library)
      FT_Done_FreeType(library);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  // The metrics are in 1/64 pixel. The ascender is rounded up and the negative descender down: 950
  // and -210 give 15 and -4, so the strip is 19 high.
  const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descender = static_cast<int>(face->size->metrics.descender >> 6);
  const int height = std::max(ascender - descender, 1);

  // Glyphs left to right, one blank column between neighbours.
  std::vector<Glyph> glyphs;
  int x = 0;
  for (uint32_t code : codes) {
    // Index 0 stands for a missing glyph, which would otherwise be rendered as the font's
    // placeholder.
    if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
      std::fprintf(stderr, "tsrfont: the font has no character U+%04X; left out\n", code);
      continue;
    }
    // The slot is overwritten by the next FT_Load_Char, so all that is needed later is copied into
    // g.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph g;
    g.code = code;
    // Rounded to the nearest pixel: 620/64 becomes 10.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.width = static_cast<int>(bitmap.width);
    // The strip row of the bitmap's first row. With ascender 15, a bitmap_top of 11 gives row 4. A
    // bitmap_top of 17 gives -2, so two rows are skipped and the glyph starts at row 0. Rows
    // beyond the strip's lower edge are cut as well.
    const int top = ascender - slot->bitmap_top;
    const int skip = top < 0 ? -top : 0;
    g.y = std::max(top, 0);
    g.height = std::max(0, std::min(static_cast<int>(bitmap.rows) - skip, height - g.y));
    // A character without pixels, such as the blank, gets an empty rectangle but keeps its
    // advance.
    if (g.width == 0 || g.height == 0) {
      g.width = 0;
      g.height = 0;
      g.y = 0;
    }
    g.x = x;
    g.offsetX = slot->bitmap_left;
    // Row 0 of the strip is the top of the line for every glyph, so the offset equals y.
    g.offsetY = g.y;
    // Source rows are bitmap.pitch bytes apart, which can be more than the width, while the copy
    // is packed tightly.
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        g.coverage[static_cast<std::size_t>(row) * g.width + col] =
            bitmap.buffer[(row + skip) * bitmap.pitch + col];
    // An empty glyph takes no blank column: widths 5, 0 and 7 start at 0, 6 and 6, and x ends at
    // 14.
    x += g.width + (g.width ? 1 : 0);
    glyphs.push_back(g);
  }
  // The glyphs hold copies of their pixels, so FreeType can be closed before the picture is made.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (glyphs.empty()) {
    std::fprintf(stderr, "tsrfont: the font has none of the characters\n");
    return 1;
  }

  // When all glyphs are empty x is still 0, and the picture is made one column wide.
  const int width = std::max(x, 1);
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
  // Transparent pixels are white too, so smoothing at a glyph's edge mixes in no dark colour.
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
  // Only the alpha byte is written. The rows stay inside the strip because y and height were
  // clipped above.
  for (const Glyph& g : glyphs)
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        rgba[(static_cast<std::size_t>(g.y + row) * width + g.x + col) * 4 + 3] =
            g.coverage[static_cast<std::size_t>(row) * g.width + col];

  // Both files are made before either is written.
  const std::string png = tools::PngBytes(width, height, 4, rgba.data());
  if (png.empty()) {
    std::fprintf(stderr, "tsrfont: cannot make the picture %s\n", image.c_str());
    return 1;
  }
  tools::OutputSet outputs;
  outputs.Add(image, png);
  outputs.Add(text, Description(glyphs));
  error = outputs.Write();
  if (!error.empty()) {
    std::fprintf(stderr, "tsrfont: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
