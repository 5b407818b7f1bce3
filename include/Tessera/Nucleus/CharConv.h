#pragma once

#include <cstddef>
#include <string>

namespace tsr {

// Conversions between wide text (Unicode code points), UTF-8 and the user's
// narrow encoding, and locale-independent case mapping.
class CharConv {
public:
  static std::string WToU8(const std::wstring& text);
  static std::wstring U8ToW(const std::string& text);
  static std::wstring AToW(const std::string& text);
  static std::wstring AToW(const char* text);
  static std::wstring AToW(const char* text, std::size_t length);
  static std::string WToA(const std::wstring& text);
  static std::string WToA(const wchar_t* text);
  static std::string WToA(const wchar_t* text, std::size_t length);
  static std::wstring ToLower(const std::wstring& text);
  static std::wstring ToUpper(const std::wstring& text);
};

namespace impl {
// Strict converters; false when the input is not valid.
class CharConvImpl {
public:
  static bool Utf8ToWideChars(const std::string& in, std::wstring& out);
  static bool WideCharsToUtf8(const std::wstring& in, std::string& out);
  static std::wstring ToLower(const std::wstring& text);
  static std::wstring ToUpper(const std::wstring& text);
};
} // namespace impl

} // namespace tsr
