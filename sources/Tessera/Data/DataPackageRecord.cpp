/*
 * Answers two questions about a record name: whether its kind may be compressed, judged by the
 * extension alone, and whether it is free of a leading separator, a null character and ".."
 * elements.
 */
#include <Tessera/Data/DataPackageRecord.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FilePath.h>

namespace tsr::impl {

bool DataPackageRecord::CanBeCompressed(const std::wstring& name) {
  static const wchar_t* const c_stored[] = {L"png", L"jpg", L"jpeg", L"jp2", L"jpc",
                                            L"j2c", L"pgf", L"ogg",  L"ogv", L"kiln"};
  std::wstring fileName;
  std::wstring extension;
  FilePath::SplitPath(name, nullptr, &fileName);
  FilePath::SplitName(fileName, nullptr, &extension);
  extension = CharConv::ToLower(extension);
  for (const wchar_t* stored : c_stored) {
    if (extension == stored)
      return false;
  }
  return true;
}

bool DataPackageRecord::IsSafeName(const std::wstring& name) {
  if (name.empty() || name[0] == L'/' || name[0] == L'\\' || name.find(L'\0') != std::wstring::npos)
    return false;
  std::size_t start = 0;
  // Whole elements are compared, so "a..b" passes. In "a/.." the elements are "a" at 0 and ".." at
  // 2, and the second one rejects the name.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of(L"/\\", start);
    if (end == std::wstring::npos)
      end = name.size();
    const std::wstring element = name.substr(start, end - start);
    if (element == L"..")
      return false;
    start = end + 1;
  }
  return true;
}

} // namespace tsr::impl
