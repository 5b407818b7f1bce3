#pragma once

#include <locale>
#include <sstream>
#include <string>

namespace tsr {

// Reads a value from a wide text; the default (and *failed true) when it
// does not read.
template <class T> T ConvertString(const std::wstring& text, const T& defaultValue, bool* failed = nullptr) {
  std::wistringstream stream(text);
  stream.imbue(std::locale::classic());
  T value{};
  stream >> value;
  const bool bad = stream.fail();
  if (failed)
    *failed = bad;
  return bad ? defaultValue : value;
}

} // namespace tsr
