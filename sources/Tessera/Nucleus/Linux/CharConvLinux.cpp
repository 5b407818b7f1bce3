/*
 * Converts between UTF-8 and wide strings that hold one code point in each element, and maps case
 * by a fixed locale. Both conversions check each code point and build their result aside, swapping
 * it into the output only on success, so a false return leaves the caller's string as it was. Case
 * mapping goes character by character; ToUpper first handles a few characters that grow into two.
 */
#include <Tessera/Nucleus/CharConv.h>

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace tsr::impl {

namespace {

// The range 0xD800 to 0xDFFF is reserved for UTF-16 surrogates, which are no characters of their
// own.
bool IsValidCodePoint(uint32_t c) {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Case mapping independent of the user's locale: glibc's built-in C.UTF-8
// tables, falling back to ASCII when that locale is missing.
locale_t CaseLocale() {
  // Made once, on the first call, and kept for the life of the process. A null result is kept too,
  // so the ASCII fallback then holds for every later call.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

wchar_t MapLower(wchar_t c) {
  if (locale_t l = CaseLocale())
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), l));
  return (c >= L'A' && c <= L'Z') ? c + (L'a' - L'A') : c;
}

wchar_t MapUpper(wchar_t c) {
  if (locale_t l = CaseLocale())
    return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), l));
  return (c >= L'a' && c <= L'z') ? c - (L'a' - L'A') : c;
}

} // namespace

bool CharConvImpl::Utf8ToWideChars(const std::string& in, std::wstring& out) {
  std::wstring result;
  result.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) {
      result.push_back(static_cast<wchar_t>(lead));
      continue;
    }
    int extra;
    uint32_t c;
    uint32_t min;
    // The lead byte's high bits give the number of bytes to follow, and min is the smallest code
    // point that needs that length. For E2 82 AC, c starts as 2, becomes 0x82 and ends as 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
      // A continuation byte without a lead (0x80 to 0xBF), or a lead from 0xF8 up.
      return false;
    }
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (end - p < extra)
      return false;
    for (int i = 0; i < extra; ++i) {
      if ((p[i] & 0xC0) != 0x80)
        return false;
      c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    // Refuses overlong forms: C0 80 decodes to 0, below the min of 0x80.
    if (c < min || !IsValidCodePoint(c))
      return false;
    result.push_back(static_cast<wchar_t>(c));
  }
  out.swap(result);
  return true;
}

bool CharConvImpl::WideCharsToUtf8(const std::wstring& in, std::string& out) {
  std::string result;
  result.reserve(in.size());
  for (wchar_t wc : in) {
    const auto c = static_cast<uint32_t>(wc);
    if (!IsValidCodePoint(c))
      return false;
    // Each further byte carries six bits, highest first: 0xE9 becomes C3 A9.
    if (c < 0x80) {
      result.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (c >> 6)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (c >> 12)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (c >> 18)));
      result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  out.swap(result);
  return true;
}

// Maps one character to one, so the length stays the same, unlike in ToUpper.
std::wstring CharConvImpl::ToLower(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text)
    out.push_back(MapLower(c));
  return out;
}

std::wstring CharConvImpl::ToUpper(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    // Unconditional special casings that change the length.
    switch (c) {
    case 0x00DF: // sharp s
      out += L"SS";
      continue;
    case 0xFB00: // ff
      out += L"FF";
      continue;
    case 0xFB01: // fi
      out += L"FI";
      continue;
    case 0xFB02: // fl
      out += L"FL";
      continue;
    case 0x0149: // n preceded by apostrophe
      out += L"\u02BCN";
      continue;
    default:
      out.push_back(MapUpper(c));
    }
  }
  return out;
}

} // namespace tsr::impl
