#include <Tessera/Data/DamagedFile.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

bool SetDamagedFileAside(const std::wstring& path, int maxCopies, std::wstring& aside) {
  FileSystem& fileSystem = FileSystem::Instance();
  aside = path + L".bad";
  for (int number = 1; number < maxCopies && fileSystem.IsExist(aside); ++number)
    aside = path + L"." + std::to_wstring(number) + L".bad";
  if (fileSystem.IsExist(aside))
    return false;
  fileSystem.Move(path, aside);
  return true;
}

} // namespace tsr
