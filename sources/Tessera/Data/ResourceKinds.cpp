/*
 * Decides by file extension alone whether a resource is worth compressing, without reading its
 * contents.
 */
#include "Data/ResourceKinds.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FilePath.h>

namespace tsr::impl {

bool CanBeCompressed(const std::wstring& name) {
  static const wchar_t* const c_stored[] = {L"png", L"jpg", L"jpeg", L"jp2", L"jpc",
                                            L"j2c", L"pgf", L"ogg", L"ogv", L"kiln"};
  std::wstring fileName;
  std::wstring extension;
  FilePath::SplitPath(name, nullptr, &fileName);
  FilePath::SplitName(fileName, nullptr, &extension);
  // Lower case first, as the list is in lower case: "Logo.PNG" becomes "png" and gives false.
  extension = CharConv::ToLower(extension);
  for (const wchar_t* stored : c_stored) {
    if (extension == stored)
      return false;
  }
  return true;
}

} // namespace tsr::impl
