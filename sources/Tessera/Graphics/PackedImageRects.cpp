/*
 * Reads and writes the text that tells how a picture is put together from rectangles of atlas
 * images, and keeps those rectangles in one list per atlas index. The text holds width, height and
 * group count, then a bracketed group per atlas: "64 32 1 (0 1 (0 0 0 64 0 32 1))" is a 64 x 32
 * picture with one rectangle from atlas 0. Its numbers are x, y, left, right, top, bottom and the
 * flag. Malformed groups throw.
 */
#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Nucleus/Exception.h>

#include <climits>
#include <sstream>

namespace tsr {

namespace {

[[noreturn]] void ThrowInvalid() {
  throw Exception(L"Invalid PackedImageRects string.");
}

// The extraction skips white space, so brackets may stand with or without blanks around them.
void Expect(std::wistream& in, wchar_t bracket) {
  wchar_t c = 0;
  in >> c;
  if (!in || c != bracket)
    ThrowInvalid();
}

// A count read from the text can never exceed the characters left to hold it.
void CheckCount(std::wistream& in, std::size_t textLength, unsigned count) {
  // After a number that ends the text tellg gives -1 and nothing is left: "64 32 0" passes, "64 32
  // 1" throws.
  const std::streamoff at = in.tellg();
  const std::size_t left = at < 0 ? 0 : textLength - static_cast<std::size_t>(at);
  if (count > left)
    ThrowInvalid();
}

// The sides of a rectangle must be ints, or drawing it overflows.
void CheckRange(const PackedImageRect& rect) {
  const RectT<int>& r = rect.source;
  // Subtracted as long long because the int difference could itself overflow: from -2000000000 to
  // 2000000000 is 4000000000.
  const long long width = static_cast<long long>(r.right) - r.left;
  const long long height = static_cast<long long>(r.bottom) - r.top;
  if (width < INT_MIN || width > INT_MAX || height < INT_MIN || height > INT_MAX) {
    std::wostringstream text;
    text << L"Invalid PackedImageRects string: rectangle (" << rect.x << L" " << rect.y << L" " << r.left
         << L" " << r.right << L" " << r.top << L" " << r.bottom << L") out of range.";
    throw Exception(text.str());
  }
}

const std::vector<PackedImageRect> c_NoRects;

} // namespace

void PackedImageRects::SetRectsByString(const std::wstring& text) {
  m_lists.clear();
  std::wistringstream in(text);
  unsigned groups = 0;
  in >> m_width >> m_height >> groups;
  // Text without all three leading numbers gives no lists and does not throw.
  if (!in)
    return;
  // Checked before the resize, which would otherwise allocate as many lists as a corrupt number
  // asks for.
  CheckCount(in, text.size(), groups);
  m_lists.resize(groups);
  for (unsigned g = 0; g < groups; ++g) {
    Expect(in, L'(');
    unsigned atlas = 0, count = 0;
    in >> atlas >> count;
    // If either number could not be read, the checks and the loop are skipped and the closing
    // Expect throws.
    if (in && atlas > c_MaxAtlasIndex)
      ThrowInvalid();
    if (in)
      CheckCount(in, text.size(), count);
    for (unsigned r = 0; in && r < count; ++r) {
      Expect(in, L'(');
      PackedImageRect rect;
      in >> rect.x >> rect.y >> rect.source.left >> rect.source.right >> rect.source.top >>
          rect.source.bottom;
      wchar_t c = 0;
      in >> c;
      // The flag may be missing; c then already holds the closing bracket and rect.flag stays as
      // constructed.
      if (c == L'0' || c == L'1') {
        rect.flag = c == L'1';
        c = 0;
        in >> c;
      }
      if (!in || c != L')')
        ThrowInvalid();
      CheckRange(rect);
      AddRect(atlas, rect);
    }
    Expect(in, L')');
  }
}

std::wstring PackedImageRects::GetRectsString() const {
  std::wostringstream out;
  // Empty lists are not written, so the count leaves them out too; SetRectsByString would
  // otherwise wait for groups that do not come.
  std::size_t nonEmpty = 0;
  for (const auto& list : m_lists)
    nonEmpty += list.empty() ? 0 : 1;
  out << m_width << L" " << m_height << L" " << nonEmpty;
  for (std::size_t i = 0; i < m_lists.size(); ++i) {
    const auto& list = m_lists[i];
    if (list.empty())
      continue;
    out << L" (" << i << L" " << list.size() << L" ";
    for (const PackedImageRect& r : list)
      out << L"(" << r.x << L" " << r.y << L" " << r.source.left << L" " << r.source.right << L" "
          << r.source.top << L" " << r.source.bottom << L" " << (r.flag ? 1 : 0) << L")";
    out << L")";
  }
  return out.str();
}

const std::vector<PackedImageRect>& PackedImageRects::GetRects(unsigned atlas) const {
  return atlas < m_lists.size() ? m_lists[atlas] : c_NoRects;
}

// Lists between first and last may be empty. When the answer is false, both are left as they were.
bool PackedImageRects::GetAtlases(unsigned& first, unsigned& last) const {
  for (std::size_t i = 0; i < m_lists.size(); ++i)
    if (!m_lists[i].empty()) {
      first = static_cast<unsigned>(i);
      last = static_cast<unsigned>(m_lists.size() - 1);
      return true;
    }
  return false;
}

void PackedImageRects::AddRect(unsigned atlas, const PackedImageRect& rect) {
  // The bound limits what the resize below can allocate; slots added in front of the new one stay
  // empty.
  if (atlas > c_MaxAtlasIndex)
    ThrowInvalid();
  if (atlas >= m_lists.size())
    m_lists.resize(atlas + 1);
  m_lists[atlas].push_back(rect);
}

} // namespace tsr
