#pragma once
#include "Engine/AbstractFile.h"
#include "Engine/StringBase.h"

#include <vector>

namespace Engine {

// Exact-count binary reads and writes over a file (not owned), plus
// length-prefixed strings. Values are copied as they lie in memory.
class CArchive {
public:
  explicit CArchive(CAbstractFile* pFile) : m_pFile(pFile) {}

  long SafeRead(void* buffer, long size);
  // The error of a read that got fewer bytes than it asked for.
  [[noreturn]] static void ThrowShortRead(long requested, long got);
  long SafeWrite(void* buffer, long size);

  // Reads size bytes into bytes, which grows with the data read, so a size
  // beyond the input costs no more memory than the input holds.
  void ReadGrowing(std::vector<unsigned char>& bytes, long size);

  CArchive& operator>>(CStringBase<char>& text);
  CArchive& operator<<(const CStringBase<char>& text);

  CAbstractFile* GetFile() const { return m_pFile; }

private:
  CAbstractFile* m_pFile;
};

} // namespace Engine
