#pragma once
#include <string>

#include "Engine/Singleton.h"

namespace Engine {

class CFile;

// Opens files by name, below an optional local folder.
class CFileManager {
public:
  static CFileManager& GetSingleton() { return CSingleton<CFileManager>::GetSingleton(); }

  void SetLocalPath(const char* pPath);
  bool OpenFile(CFile& file, const char* pFileName);

private:
  std::string m_LocalPath;
};

} // namespace Engine
