/*
 * Wraps std::string as a value type whose comparisons, including the order used by sorted
 * containers, go by the bytes of the text.
 */
#pragma once
#include <string>

namespace Loom {

// Narrow string of the library.
class cString {
public:
  cString() = default;
  // A null pointer gives an empty string, since std::string must not be built from null.
  cString(const char* text) : mString(text ? text : "") {}
  cString(const std::string& text) : mString(text) {}
  cString(const cString&) = default;
  cString& operator=(const cString&) = default;
  virtual ~cString() = default;

  // Formats into a shared buffer (not reentrant); results are cut to 2047 characters.
  cString& Sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* c_str() const { return mString.c_str(); }
  const std::string& str() const { return mString; }
  // Edits through this reference change the string in place.
  std::string& str() { return mString; }
  size_t length() const { return mString.length(); }
  bool empty() const { return mString.empty(); }

  bool operator==(const cString& other) const { return mString == other.mString; }
  bool operator!=(const cString& other) const { return mString != other.mString; }
  bool operator<(const cString& other) const { return mString < other.mString; }

private:
  std::string mString;
};

} // namespace Loom
