/*
 * Turns a font's description text and strip image into a list of glyphs and an Image. The
 * constructor reads the text through ResourceLoader and passes it to ReadChars, which runs a
 * DescriptionReader over it, and then loads the image. The reader moves one cursor forward through
 * the text and keeps a failure flag that is not cleared once set. The character list has to come
 * first, because its length fixes how many entries the later lists must have, and those lists fill
 * the glyphs by index.
 */
#include "BitmapFontLoader.h"

#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/Stream.h>

#include <climits>
#include <cwctype>

namespace tsr {
namespace impl {

namespace {

// The description's grammar over a wide text; every failure throws.
class DescriptionReader {
public:
  // Both strings are held by reference, so they must outlive the reader.
  DescriptionReader(const std::wstring& text, const std::wstring& path) : m_text(text), m_path(path) {}

  void Read(std::vector<BitmapChar>& chars) {
    // Tokens before the first "Define" are skipped, but the first definition must be CharList:
    // without its length the other lists cannot be checked.
    if (!NextDefine() || NextToken() != L"CharList")
      Fail();
    ReadCharList(chars);
    const std::size_t n = chars.size();
    // One bit for each required list, so 7 means that widths, rectangles and offsets were all
    // seen. The lists may come in any order, and a repeated one overwrites the earlier values.
    unsigned mask = 0;
    std::vector<int> values;
    // A definition with another name is passed over, since NextDefine skips tokens up to the next
    // "Define". Running out of tokens ends the loop and also sets m_failed, so a missing list is
    // reported with position -1.
    while (NextDefine()) {
      const std::wstring name = NextToken();
      if (name == L"WidthList") {
        ReadIntList(n, values);
        for (std::size_t i = 0; i < n; ++i)
          chars[i].advance = values[i];
        mask |= 1;
      } else if (name == L"RectList") {
        ReadListList(n, 4, values);
        for (std::size_t i = 0; i < n; ++i) {
          // The values lie flat, four to a glyph: left, top, width, height. For example (10, 0, 8,
          // 16) becomes the rectangle from (10, 0) to (18, 16).
          const int* v = &values[4 * i];
          // Tested before the sums below, because overflowing an int is undefined.
          if (!FitsInt(v[0], v[2]) || !FitsInt(v[1], v[3]))
            ThrowBadRect(chars[i].character, v);
          chars[i].rect = RectT<int>(v[0], v[1], v[0] + v[2], v[1] + v[3]);
        }
        mask |= 2;
      } else if (name == L"OffsetList") {
        ReadListList(n, 2, values);
        for (std::size_t i = 0; i < n; ++i)
          chars[i].offset =
              PointT<float>(static_cast<float>(values[2 * i]), static_cast<float>(values[2 * i + 1]));
        mask |= 4;
      }
    }
    if (mask != 7)
      Fail();
  }

private:
  // The sum is made in long long, where two ints cannot overflow.
  static bool FitsInt(int start, int size) {
    const long long end = static_cast<long long>(start) + size;
    return end >= INT_MIN && end <= INT_MAX;
  }
  [[noreturn]] void ThrowBadRect(wchar_t character, const int* v) const {
    throw Exception(L"Invalid bitmap font txt file: " + m_path + L". Rectangle of character " +
                    std::to_wstring(static_cast<unsigned>(character)) + L" out of range: (" +
                    std::to_wstring(v[0]) + L"," + std::to_wstring(v[1]) + L"," + std::to_wstring(v[2]) +
                    L"," + std::to_wstring(v[3]) + L").");
  }
  // A position is given only while the stream is good. After a failed read it is -1.
  [[noreturn]] void Fail() const {
    BitmapFontLoader::ThrowInvalid(m_path, m_failed ? -1 : static_cast<long>(m_pos));
  }

  bool AtEnd() const { return m_pos >= m_text.size(); }
  void SkipBlanks() {
    while (!AtEnd() && std::iswspace(static_cast<wint_t>(m_text[m_pos])))
      ++m_pos;
  }
  // Only white space ends a token, so "WidthList(" without a blank before the bracket is a
  // different name from "WidthList" and is ignored.
  std::wstring NextToken() {
    SkipBlanks();
    const std::size_t start = m_pos;
    while (!AtEnd() && !std::iswspace(static_cast<wint_t>(m_text[m_pos])))
      ++m_pos;
    // No token before the end: the stream has failed.
    if (m_pos == start)
      m_failed = true;
    return m_text.substr(start, m_pos - start);
  }
  bool NextDefine() {
    for (;;) {
      const std::wstring token = NextToken();
      if (token.empty())
        return false;
      if (token == L"Define")
        return true;
    }
  }
  // The next character that is not white space; 0 (and a failed stream) at the end.
  wchar_t NextNonBlank() {
    SkipBlanks();
    if (AtEnd()) {
      m_failed = true;
      return 0;
    }
    return m_text[m_pos++];
  }

  // Chunks of quoted characters up to the closing ")".
  void ReadCharList(std::vector<BitmapChar>& chars) {
    // Each turn takes one chunk of text and then picks the quoted characters out of it. A chunk
    // cut off by the end of the text is still scanned, and the failure is raised on the next turn
    // unless the chunk held the closing ")".
    for (;;) {
      if (m_failed)
        Fail();
      std::wstring chunk;
      // Counts characters from the first quote of the chunk, so that a quoted blank or bracket
      // does not end it. In "')')" the quote is 1, the quoted bracket 2, the closing quote 3, and
      // the last bracket, at 4, ends the chunk.
      int counter = 0;
      for (;;) {
        // Reading past the end fails the stream.
        if (AtEnd()) {
          m_failed = true;
          break;
        }
        const wchar_t c = m_text[m_pos++];
        chunk += c;
        if (counter != 0)
          ++counter;
        else if (c == L'\'')
          counter = 1;
        if ((c == L' ' || c == L')') && (counter == 0 || counter > 3))
          break;
      }
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (chunk[i] == L'\'') {
          if (i + 1 < chunk.size()) {
            BitmapChar glyph;
            glyph.character = chunk[i + 1];
            chars.push_back(glyph);
          }
          // Together with the loop's own step this jumps over the character and its closing quote,
          // so a quoted ")" or "'" is not read as syntax.
          i += 2;
        } else if (chunk[i] == L')') {
          // An empty list is refused, so n is at least 1 for the list readers, which expect at
          // least one value.
          if (chars.empty())
            Fail();
          return;
        }
      }
    }
  }

  // Reads an optional sign and decimal digits. On failure value and the cursor, apart from skipped
  // blanks, stay as they were, and m_failed is set.
  bool ReadInt(int& value) {
    SkipBlanks();
    std::size_t p = m_pos;
    bool negative = false;
    if (p < m_text.size() && (m_text[p] == L'-' || m_text[p] == L'+'))
      negative = m_text[p++] == L'-';
    // The negative range is one larger: 2147483648 is accepted after "-" and refused without it.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long v = 0;
    const std::size_t digits = p;
    // Stops as soon as v passes the limit, so a long run of digits cannot overflow v.
    while (p < m_text.size() && m_text[p] >= L'0' && m_text[p] <= L'9' && v <= limit)
      v = v * 10 + (m_text[p++] - L'0');
    if (p == digits || v > limit) {
      m_failed = true;
      return false;
    }
    m_pos = p;
    value = static_cast<int>(negative ? -v : v);
    return true;
  }

  // "(" n integers separated by "," ")" appended to values.
  void ReadIntList(std::size_t n, std::vector<int>& values, bool append = false) {
    // ReadListList appends, which gathers all its inner lists in one flat vector.
    if (!append)
      values.clear();
    if (NextNonBlank() != L'(')
      Fail();
    for (std::size_t count = 1;; ++count) {
      int value = 0;
      if (!ReadInt(value))
        Fail();
      values.push_back(value);
      const wchar_t c = NextNonBlank();
      // The count must match exactly. With n = 3, "(1,2)" fails at the bracket, and a fourth value
      // fails at the next bracket because count has gone past n.
      if (c == L')' && count == n)
        return;
      if (c != L',')
        Fail();
    }
  }

  // "(" m integer lists of n values separated by "," ")"; stops after m lists.
  void ReadListList(std::size_t m, std::size_t n, std::vector<int>& values) {
    values.clear();
    if (NextNonBlank() != L'(')
      Fail();
    for (std::size_t count = 1;; ++count) {
      ReadIntList(n, values, true);
      const wchar_t c = NextNonBlank();
      // A comma after the last list also ends the reading. The ")" that follows it is left for
      // NextDefine to skip.
      if (c == L',' && count == m)
        return;
      if (c == L')' && count == m)
        return;
      if (c != L',')
        Fail();
    }
  }

  const std::wstring& m_text;
  const std::wstring& m_path;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

} // namespace

BitmapFontLoader::BitmapFontLoader(const std::wstring& path) : m_path(path) {
  ResourceLoader& resources = ResourceLoader::Instance();
  RefCounterPtr<InputStream> stream;
  if (!resources.Data().OpenDataStream(ResourceLocator(path + L".txt"), stream))
    throw Exception(L"Bitmap font txt file does not exist: " + path + L".txt.");
  std::string bytes;
  stream->ReadAll(bytes);
  // Parsed before the image is loaded, so an invalid description throws without loading the image.
  ReadChars(CharConv::U8ToW(bytes), path, m_chars);
  // The image lies beside the text, with an underscore before its name: folder "ui" and name
  // "menu" give "ui/_menu".
  std::wstring folder, name;
  FilePath::SplitPath(path, &folder, &name);
  resources.Image().LoadImage(ResourceLocator(folder + L"/_" + name), m_image);
}

void BitmapFontLoader::ReadChars(const std::wstring& text, const std::wstring& path,
                                 std::vector<BitmapChar>& chars) {
  chars.clear();
  DescriptionReader(text, path).Read(chars);
}

// Position counts wchar_t units from the start of the text. Callers pass -1 when no position
// applies, as the packer does for bad glyph sizes.
void BitmapFontLoader::ThrowInvalid(const std::wstring& path, long position) {
  throw Exception(L"Invalid bitmap font txt file: " + path + L". Failed at position (wchar_t): " +
                  std::to_wstring(position) + L".");
}

} // namespace impl
} // namespace tsr
