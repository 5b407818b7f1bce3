/*
 * Chooses whether a resource is read from an archive or from a loose file, and owns the list of
 * open archives. SetDataFolder rebuilds that list from the *.SNO files in the folder; CreateReader
 * then tries the archives by the id's hash and falls back to a file named by the id's text. The
 * state is static and so shared by the whole process, and the folder has to be set before names
 * can resolve under it.
 */
#include "Persist.h"

#include <new>

#include "FileReader.h"
#include "LoomDir.h"
#include "LoomStatus.h"
#include "SnoFile.h"
#include "Variant.h"

namespace Loom {

cString cPersist::msDataFolder;
std::vector<cSnoFile*> cPersist::mSnoFileList;
bool cPersist::mbFileSystemHasPriority = false;

namespace {
// A name read from data stays inside the data folder.
bool IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\')
    return false;
  // Compares each part between separators as a whole, so "a/../b" is refused at its second part
  // while "a..b" passes.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = name.size();
    if (name.compare(start, end - start, "..") == 0)
      return false;
    start = end + 1;
  }
  return true;
}
} // namespace

int cPersist::Init(const char* folder) {
  return SetDataFolder(folder);
}

int cPersist::SetDataFolder(const char* folder) {
  // Archives of the previous folder go first, so none of them answers for the new one. A null
  // folder therefore leaves no archives and an empty data folder.
  Shutdown();
  msDataFolder = cString();
  if (!folder)
    return kOk;
  std::string path = folder;
  // File names are appended directly to the folder, so "data" has to become "data/". An empty path
  // stays empty, since a lone separator would mean the root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\')
    path += '/';
  msDataFolder = path;
  cLoomDir dir;
  cString name;
  for (int status = dir.GetFirstFile(name, (path + "*.SNO").c_str()); status == kOk;
       status = dir.GetNextFile(name))
    AddResourceFile((path + name.str()).c_str());
  return kOk;
}

int cPersist::Shutdown() {
  for (cSnoFile* archive : mSnoFileList)
    delete archive;
  mSnoFileList.clear();
  return kOk;
}

int cPersist::AddResourceFile(const char* path) {
  cSnoFile* archive = nullptr;
  try {
    archive = new cSnoFile(cString(path));
    mSnoFileList.push_back(archive);
  } catch (const std::bad_alloc&) {
    // If push_back throws, the archive exists but is in no list, so it is deleted here; if new
    // threw, the pointer is still null.
    delete archive;
    return -1;
  }
  return kOk;
}

int cPersist::CreateReader(const tVariant& id, cIReader** out) {
  // With this flag the archives are not consulted, not even as a fallback: a reader for a missing
  // file is still created with kOk.
  if (mbFileSystemHasPriority)
    return CreateReaderFromPath(id.Text(), out);
  if (CreateReaderFromFarFile(id, out) == kOk)
    return kOk;
  return CreateReaderFromPath(id.Text(), out);
}

int cPersist::CreateReaderFromPath(const cString& name, cIReader** out) {
  *out = nullptr;
  if (!IsSafeRelativeName(name.str()))
    return kNotFound;
  *out = new cFileReader(cString(msDataFolder.str() + name.str()), cString("rb"));
  return kOk;
}

int cPersist::CreateReaderFromFarFile(const tVariant& id, cIReader** out) {
  // When several archives hold the same hash, the one added first wins.
  for (cSnoFile* archive : mSnoFileList)
    if (archive->CreateReader(id.AsUnsigned(), out) == kOk)
      return kOk;
  return kNotFound;
}

} // namespace Loom
