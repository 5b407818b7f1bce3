/*
 * Forwards file operations to a C stream. Seek returns fseek's result, 0 on success, not the new
 * position.
 */
#include "Engine/StdioFile.h"

namespace Engine {

long CStdioFile::Read(void* buffer, long size) {
  if (size <= 0)
    return 0;
  return static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(size), m_pFile));
}

long CStdioFile::Write(void* buffer, long size) {
  if (size <= 0)
    return 0;
  return static_cast<long>(std::fwrite(buffer, 1, static_cast<size_t>(size), m_pFile));
}

long CStdioFile::Seek(long offset, int origin) {
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  return std::fseek(m_pFile, offset, whence);
}

long CStdioFile::Tell() {
  return std::ftell(m_pFile);
}

long CStdioFile::GetSize() {
  // The size is found by moving to the end, so the position is saved and put back.
  long position = std::ftell(m_pFile);
  std::fseek(m_pFile, 0, SEEK_END);
  long size = std::ftell(m_pFile);
  std::fseek(m_pFile, position, SEEK_SET);
  return size;
}

} // namespace Engine
