#pragma once
#include <cstdint>
#include <vector>

#include "LoomString.h"
#include "Reader.h"

namespace Loom {

class cSnoFile;
class tVariant;

// Owns the open archives of the data folder and decides where a resource is read from.
class cPersist {
public:
  static int Init(const char* folder);
  static int SetDataFolder(const char* folder);
  static int Shutdown();
  // 0, or -1 when the archive could not be built.
  static int AddResourceFile(const char* path);
  // An archive member by the id's hash, else a loose file under the data folder.
  static int CreateReader(const tVariant& id, cIReader** out);
  // A loose-file reader (not opened); names that are absolute or hold ".." are refused (2).
  static int CreateReaderFromPath(const cString& name, cIReader** out);
  static int CreateReaderFromUrl(const cString& name, cIReader** out) {
    return CreateReaderFromPath(name, out);
  }
  static int CreateReaderFromFarFile(const tVariant& id, cIReader** out);

  static const cString& DataFolder() { return msDataFolder; }
  static const std::vector<cSnoFile*>& Archives() { return mSnoFileList; }

  static cString msDataFolder;
  static std::vector<cSnoFile*> mSnoFileList;
  static bool mbFileSystemHasPriority;
};

} // namespace Loom
