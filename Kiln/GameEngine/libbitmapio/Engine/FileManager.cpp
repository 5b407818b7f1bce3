/*
 * Turns a file name into a path below the local folder, opens it for binary reading and hands the
 * stream to a CFile.
 */
#include "Engine/FileManager.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Assert.h"
#include "Engine/Exception.h"
#include "Engine/File.h"

namespace Engine {

void CFileManager::SetLocalPath(const char* pPath) {
  ENGINE_ASSERT(pPath);
  m_LocalPath = pPath;
}

bool CFileManager::OpenFile(CFile& file, const char* pFileName) {
  ENGINE_ASSERT(pFileName);
  std::string name(pFileName);
  // Only the name is converted, not the local path: with local path "data", the name "gfx\a.png"
  // opens "data/gfx/a.png".
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string path = m_LocalPath.empty() ? name : m_LocalPath + "/" + name;
  FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream)
    return false;
  try {
    file.SetFile(stream);
  } catch (const CException&) {
    // SetFile threw, so the stream is closed here and the caller sees the same false as for a
    // missing file.
    std::fclose(stream);
    return false;
  }
  return true;
}

} // namespace Engine
