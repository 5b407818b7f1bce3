/*
 * Converts text between wide characters, UTF-8 and the single-byte characters of a locale, and
 * changes case. Text that cannot be converted gives replacement characters or a byte by byte
 * reading instead of an error. The overloads without a length need a zero-terminated text that is
 * not null.
 */
#include <Tessera/Nucleus/CharConv.h>

#include <cwchar>
#include <locale>

namespace tsr {

std::string CharConv::WToU8(const std::wstring& text) {
  std::string out;
  if (impl::CharConvImpl::WideCharsToUtf8(text, out))
    return out;
  // One question mark for each wide character, so the length still tells how much was lost.
  return std::string(text.size(), '?');
}

std::wstring CharConv::U8ToW(const std::string& text) {
  std::wstring out;
  if (impl::CharConvImpl::Utf8ToWideChars(text, out))
    return out;
  // Bytes that are not valid UTF-8 are read one by one in the global locale.
  return AToW(text);
}

std::wstring CharConv::AToW(const std::string& text) {
  return AToW(text.data(), text.size());
}

std::wstring CharConv::AToW(const char* text) {
  return AToW(text, std::char_traits<char>::length(text));
}

std::wstring CharConv::AToW(const char* text, std::size_t length) {
  const auto& facet = std::use_facet<std::ctype<wchar_t>>(std::locale());
  std::wstring out(length, L'\0');
  for (std::size_t i = 0; i < length; ++i) {
    const wchar_t c = facet.widen(text[i]);
    // Bytes the locale cannot widen keep their value (Latin-1).
    out[i] =
        (c == static_cast<wchar_t>(WEOF)) ? static_cast<wchar_t>(static_cast<unsigned char>(text[i])) : c;
  }
  return out;
}

namespace {
const std::locale& UserLocale() {
  // Built once, at first use. The constructor throws if the environment names a locale the system
  // lacks; the classic one then serves.
  static const std::locale locale = [] {
    try {
      return std::locale("");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return locale;
}
} // namespace

std::string CharConv::WToA(const std::wstring& text) {
  return WToA(text.data(), text.size());
}

std::string CharConv::WToA(const wchar_t* text) {
  return WToA(text, std::char_traits<wchar_t>::length(text));
}

std::string CharConv::WToA(const wchar_t* text, std::size_t length) {
  const auto& facet = std::use_facet<std::ctype<wchar_t>>(UserLocale());
  std::string out(length, '\0');
  // One character gives one byte; those without a single-byte form become question marks.
  for (std::size_t i = 0; i < length; ++i)
    out[i] = facet.narrow(text[i], '?');
  return out;
}

std::wstring CharConv::ToLower(const std::wstring& text) {
  return impl::CharConvImpl::ToLower(text);
}

std::wstring CharConv::ToUpper(const std::wstring& text) {
  return impl::CharConvImpl::ToUpper(text);
}

} // namespace tsr
