#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace tsr {

template <class C> class StringUtilityT {
public:
  using String = std::basic_string<C>;

  static String Trim(const String& text, const C* set) {
    const auto first = text.find_first_not_of(set);
    if (first == String::npos)
      return String();
    const auto last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
  }

  // Splits at commas; each part is trimmed of blanks. Empty parts count,
  // except after a final comma.
  static void Tokenize(const String& text, std::vector<String>& parts) {
    static const C blank[] = {C(' '), C(0)};
    std::size_t start = 0;
    while (start < text.size()) {
      auto comma = text.find(C(','), start);
      if (comma == String::npos)
        comma = text.size();
      parts.push_back(Trim(text.substr(start, comma - start), blank));
      start = comma + 1;
    }
  }

  static void ReplaceSubString(String& text, const String& search, const String& replacement) {
    if (search.empty())
      return;
    std::size_t pos = 0;
    while ((pos = ReplaceOneSubString(pos, text, search, replacement)) != String::npos) {
    }
  }

  // Replaces the first occurrence at or after start; returns the position just
  // after the replacement, or npos when there is none.
  static std::size_t ReplaceOneSubString(std::size_t start, String& text, const String& search,
                                         const String& replacement) {
    if (search.empty() || start > text.size())
      return String::npos;
    const auto pos = text.find(search, start);
    if (pos == String::npos)
      return String::npos;
    text.replace(pos, search.size(), replacement);
    return pos + replacement.size();
  }

  static std::wstring IntToString(int64_t value, const std::wstring& separator);
  static void MakeCommaList(const std::vector<std::wstring>& items, std::wstring& out);
};

using StringUtility = StringUtilityT<char>;
using WStringUtility = StringUtilityT<wchar_t>;

// Streams its arguments in order into a wide text.
template <class... Args> std::wstring FormatString(const Args&... args) {
  std::wostringstream stream;
  (stream << ... << args);
  return stream.str();
}

} // namespace tsr
