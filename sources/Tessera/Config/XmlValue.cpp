/*
 * Converts values to the text kept in XML and back, with one ToXml and one FromXml overload per
 * type. Numbers pass through the Write and Read templates, and points and rectangles are lists of
 * such numbers, split again by ReadParts. A FromXml overload built on these helpers, like the one
 * for colors, returns false on text it can't use and then leaves the caller's value as it was. The
 * two directions must agree on the order of the parts and on the format.
 */
#include <Tessera/Config/XmlValue.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

namespace tsr {

namespace {

template <class T> std::wstring Write(const T& value) {
  std::wostringstream stream;
  // The classic locale keeps a point as the decimal sign and adds no digit grouping, whatever the
  // global locale is, so files can be exchanged between machines. Read uses the same one.
  stream.imbue(std::locale::classic());
  stream << value;
  return stream.str();
}

template <class T> bool Read(const std::wstring& text, T& value) {
  std::wistringstream stream(text);
  stream.imbue(std::locale::classic());
  // Extraction goes into a local because a failed one may still store a value, such as zero.
  T v{};
  stream >> v;
  if (stream.fail())
    return false;
  value = v;
  return true;
}

// The parts are written one after another, so a bad third part leaves the first two changed. That
// is why ReadPoint and ReadRect pass pointers into a local object and copy it only on success.
template <class T> bool ReadParts(const std::wstring& text, std::size_t count, T* const* out) {
  std::vector<std::wstring> parts;
  WStringUtility::Tokenize(text, parts);
  if (parts.size() != count)
    return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Read(parts[i], *out[i]))
      return false;
  }
  return true;
}

template <class T> bool ReadPoint(const std::wstring& text, PointT<T>& value) {
  PointT<T> p;
  T* const out[] = {&p.x, &p.y};
  if (!ReadParts(text, 2, out))
    return false;
  value = p;
  return true;
}

template <class T> bool ReadRect(const std::wstring& text, RectT<T>& value) {
  RectT<T> r;
  // The order left, right, top, bottom is the stored format and has to match ToXml for rectangles.
  T* const out[] = {&r.left, &r.right, &r.top, &r.bottom};
  if (!ReadParts(text, 4, out))
    return false;
  value = r;
  return true;
}

} // namespace

std::wstring ToXml(bool value) {
  return value ? L"true" : L"false";
}
std::wstring ToXml(int value) {
  return Write(value);
}
std::wstring ToXml(long long value) {
  return Write(value);
}
std::wstring ToXml(float value) {
  return Write(value);
}
std::wstring ToXml(double value) {
  return Write(value);
}

std::wstring ToXml(const Color& value) {
  std::wostringstream stream;
  // Eight hex digits, red first and alpha last: (255, 128, 0, 255) becomes "ff8000ff". The casts
  // come before the shifts because a red of 128 or more shifted by 24 does not fit a signed int,
  // and the zero fill keeps the length at 8 when red is small.
  stream << std::hex << std::setfill(L'0') << std::setw(8)
         << ((static_cast<uint32_t>(value.r) << 24) | (static_cast<uint32_t>(value.g) << 16) |
             (static_cast<uint32_t>(value.b) << 8) | value.a);
  return stream.str();
}

std::wstring ToXml(const Guid& value) {
  return GuidFactory::Instance().CreateGuidString(value);
}
std::wstring ToXml(const std::wstring& value) {
  return value;
}
std::wstring ToXml(const PointT<int>& value) {
  return ToXml(value.x) + L", " + ToXml(value.y);
}
std::wstring ToXml(const PointT<float>& value) {
  return ToXml(value.x) + L", " + ToXml(value.y);
}

std::wstring ToXml(const RectT<int>& value) {
  return ToXml(value.left) + L", " + ToXml(value.right) + L", " + ToXml(value.top) + L", " +
         ToXml(value.bottom);
}

std::wstring ToXml(const RectT<float>& value) {
  return ToXml(value.left) + L", " + ToXml(value.right) + L", " + ToXml(value.top) + L", " +
         ToXml(value.bottom);
}

bool FromXml(const std::wstring& text, bool& value) {
  // Never fails: text other than these three spellings, empty text included, means false.
  value = text == L"true" || text == L"True" || text == L"1";
  return true;
}

bool FromXml(const std::wstring& text, int& value) {
  return Read(text, value);
}
bool FromXml(const std::wstring& text, long long& value) {
  return Read(text, value);
}
bool FromXml(const std::wstring& text, float& value) {
  return Read(text, value);
}
bool FromXml(const std::wstring& text, double& value) {
  return Read(text, value);
}

bool FromXml(const std::wstring& text, Color& value) {
  // At most 8 digits of 4 bits fit the 32-bit number exactly, so the loop can't overflow.
  if (text.size() != 6 && text.size() != 8)
    return false;
  uint32_t number = 0;
  for (const wchar_t c : text) {
    int digit;
    if (c >= L'0' && c <= L'9')
      digit = c - L'0';
    else if (c >= L'a' && c <= L'f')
      digit = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
      digit = c - L'A' + 10;
    else
      return false;
    number = (number << 4) | static_cast<uint32_t>(digit);
  }
  // Six digits carry no alpha and get an opaque one: "ff8000" is read as 0xff8000 and becomes
  // 0xff8000ff.
  if (text.size() == 6)
    number = (number << 8) | 0xFF;
  value = Color(static_cast<uint8_t>(number >> 24), static_cast<uint8_t>(number >> 16),
                static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number));
  return true;
}

bool FromXml(const std::wstring& text, Guid& value) {
  return GuidFactory::Instance().ParseGuidString(text, value);
}

bool FromXml(const std::wstring& text, std::wstring& value) {
  value = text;
  return true;
}

bool FromXml(const std::wstring& text, PointT<int>& value) {
  return ReadPoint(text, value);
}
bool FromXml(const std::wstring& text, PointT<float>& value) {
  return ReadPoint(text, value);
}
bool FromXml(const std::wstring& text, RectT<int>& value) {
  return ReadRect(text, value);
}
bool FromXml(const std::wstring& text, RectT<float>& value) {
  return ReadRect(text, value);
}

} // namespace tsr
