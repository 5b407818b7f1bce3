/*
 * Reads positions, pivots and scales from short strings. Each two-axis parser splits its text into
 * items, reads the first for x and the second for y, and uses a single item for both axes.
 * ParseRelPosString splits an item into an origin word and a signed offset, and the position and
 * pivot parsers build on it. Empty or unreadable text gives defaults instead of an error.
 */
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <locale>
#include <sstream>
#include <vector>

namespace tsr::impl {

namespace {

// The classic locale keeps "." as the decimal point whatever the global locale is. Text after the
// number is ignored, and value is untouched on failure.
bool ReadFloat(const std::wstring& text, float& value) {
  std::wistringstream stream(text);
  stream.imbue(std::locale::classic());
  float v = 0.0f;
  stream >> v;
  if (stream.fail())
    return false;
  value = v;
  return true;
}

std::vector<std::wstring> Items(const std::wstring& text) {
  std::vector<std::wstring> items;
  WStringUtility::Tokenize(text, items);
  return items;
}

} // namespace

void CoordParser::ParseRelPosString(bool vertical, const std::wstring& item, e_RelPos& origin,
                                    float& offset) {
  // The word ends where a sign, point or digit begins: "right-10" gives the word "right" and the
  // offset -10.
  const std::size_t numberStart = item.find_first_of(L"+-.0123456789");
  const std::wstring word = WStringUtility::Trim(
      item.substr(0, numberStart == std::wstring::npos ? item.size() : numberStart), L" \t");

  // Only an empty word and "center" depend on the axis. A word that is not known gives the
  // absolute origin.
  if (word.empty())
    origin = vertical ? e_RelPos_Top : e_RelPos_Left;
  else if (word == L"left")
    origin = e_RelPos_Left;
  else if (word == L"top")
    origin = e_RelPos_Top;
  else if (word == L"right")
    origin = e_RelPos_Right;
  else if (word == L"bottom")
    origin = e_RelPos_Bottom;
  else if (word == L"center")
    origin = vertical ? e_RelPos_CenterVertical : e_RelPos_CenterHorizontal;
  else
    origin = e_RelPos_Absolute;

  // Stays 0 when there is no number or it cannot be read.
  offset = 0.0f;
  if (numberStart == std::wstring::npos)
    return;
  std::size_t pos = numberStart;
  float sign = 1.0f;
  if (item[pos] == L'-') {
    sign = -1.0f;
    ++pos;
  }
  if (pos < item.size() && item[pos] == L'+')
    ++pos;
  float value = 0.0f;
  if (ReadFloat(item.substr(pos), value))
    offset = value * sign;
}

void CoordParser::ParseXYString(const std::wstring& text, RelPosOrigin* origin, PointT<float>* position) {
  const std::vector<std::wstring> items = Items(text);
  RelPosOrigin o(e_RelPos_Left, e_RelPos_Top);
  PointT<float> p(0.0f, 0.0f);
  if (!items.empty()) {
    ParseRelPosString(false, items[0], o.horizontal, p.x);
    // A single item is parsed again for the vertical axis, so "center" centers both ways.
    ParseRelPosString(true, items.size() > 1 ? items[1] : items[0], o.vertical, p.y);
  }
  // Either output may be null when the caller needs only the other.
  if (origin)
    *origin = o;
  if (position)
    *position = p;
}

void CoordParser::ParseXYString(const std::wstring& text, RectPlacement& placement) {
  RelPosOrigin origin;
  PointT<float> position;
  ParseXYString(text, &origin, &position);
  placement.SetPositionOrigin(origin).SetPosition(position);
}

// Turns the item into a fraction measured from the near edge, with center at 0.5 and right or
// bottom at 1: "right-0.25" gives 0.75, and a plain "0.3" stays 0.3.
e_RelPos CoordParser::ParseCenterPosString(const std::wstring& item, float& value) {
  e_RelPos origin = e_RelPos_Absolute;
  ParseRelPosString(false, item, origin, value);
  if (origin == e_RelPos_CenterHorizontal || origin == e_RelPos_CenterVertical)
    value += 0.5f;
  else if (origin == e_RelPos_Right || origin == e_RelPos_Bottom)
    value += 1.0f;
  return origin;
}

void CoordParser::ParseSTString(const std::wstring& text, PointT<float>& pivot) {
  const std::vector<std::wstring> items = Items(text);
  if (items.empty()) {
    pivot = PointT<float>(0.0f, 0.0f);
    return;
  }
  ParseCenterPosString(items[0], pivot.x);
  if (items.size() > 1)
    ParseCenterPosString(items[1], pivot.y);
  else
    pivot.y = pivot.x;
}

// Text that is not a number means no scaling.
void CoordParser::ParseScaleString(const std::wstring& item, float& scale) {
  if (!ReadFloat(item, scale))
    scale = 1.0f;
}

// "2" scales both axes by 2; without items the scale is 1.
void CoordParser::ParseScaleString(const std::wstring& text, PointT<float>& scale) {
  const std::vector<std::wstring> items = Items(text);
  if (items.empty()) {
    scale = PointT<float>(1.0f, 1.0f);
    return;
  }
  ParseScaleString(items[0], scale.x);
  if (items.size() > 1)
    ParseScaleString(items[1], scale.y);
  else
    scale.y = scale.x;
}

} // namespace tsr::impl
