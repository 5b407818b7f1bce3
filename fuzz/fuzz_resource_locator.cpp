// Arbitrary bytes as a resource locator text (UTF-8, or bytes taken one by
// one): a text is accepted exactly when the validity check says so, and every
// derived locator of an accepted one is accepted or refused by exception only.
#include <Tessera/Data/PlatformWildcard.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::wstring text;
  if (!tsr::impl::CharConvImpl::Utf8ToWideChars(bytes, text))
    text = tsr::CharConv::AToW(bytes);

  const bool valid = tsr::ResourceLocator::IsValidLocatorString(text);
  bool constructed = false;
  try {
    tsr::ResourceLocator locator(text);
    constructed = true;
    if (!locator.IsAbsolutePath()) {
      const std::wstring package = locator.GetPackageName();
      const std::wstring path = locator.GetFilePath();
      if (package.empty() || path.empty() || package + L"/" + path != text)
        std::abort();
      // A relative locator never climbs out: no path element is "." or "..".
      for (std::size_t start = 0;;) {
        const std::size_t slash = text.find(L'/', start);
        const std::wstring element = text.substr(start, slash == std::wstring::npos ? slash : slash - start);
        if (element == L"." || element == L"..")
          std::abort();
        if (slash == std::wstring::npos)
          break;
        start = slash + 1;
      }
    }
    if (!(locator == tsr::ResourceLocator(locator.GetString())))
      std::abort();
    try {
      if (locator.IsPlatformSpecific()) {
        locator.PlatformSpecific(tsr::e_Platform_PC);
        locator.PlatformSpecific(tsr::e_Platform_iOS);
      }
      locator.PlatformIndepenent();
    } catch (const tsr::Exception&) {
    }
    try {
      if (locator.IsLocalized())
        locator.Localize(L"en");
    } catch (const tsr::Exception&) {
    }
  } catch (const tsr::Exception&) {
  }
  if (constructed != valid)
    std::abort();
  return 0;
}
