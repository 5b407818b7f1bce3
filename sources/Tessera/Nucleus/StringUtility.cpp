/*
 * Formats integers in groups of three digits and joins strings with commas.
 */
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

template <class C> std::wstring StringUtilityT<C>::IntToString(int64_t value, const std::wstring& separator) {
  // Work on the magnitude as unsigned so the most negative value is exact.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::wstring groups;
  // 1234567 splits off 567, then 234, and leaves 1. Groups are padded with zeros, or 1002 would
  // lose its inner ones.
  while (magnitude >= 1000) {
    std::wstring group = std::to_wstring(magnitude % 1000);
    group.insert(0, 3 - group.size(), L'0');
    groups.insert(0, separator + group);
    magnitude /= 1000;
  }
  std::wstring out = std::to_wstring(magnitude) + groups;
  if (value < 0)
    out.insert(0, 1, L'-');
  return out;
}

template <class C>
void StringUtilityT<C>::MakeCommaList(const std::vector<std::wstring>& items, std::wstring& out) {
  // Items are not quoted, so a comma inside one looks like a separator.
  out.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i)
      out += L',';
    out += items[i];
  }
}

// Code using another character type needs its own instantiation here.
template class StringUtilityT<char>;
template class StringUtilityT<wchar_t>;

} // namespace tsr
