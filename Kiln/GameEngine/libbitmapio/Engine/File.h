/*
 * Declares a file object that can be opened by name, handed a stdio stream, or pointed at a region
 * of a pack file. Reading, seeking and size queries are overrides of CAbstractFile, so callers
 * using that interface need not know which source was set.
 */
#pragma once
#include <cstdio>

#include "Engine/AbstractFile.h"
#include "Engine/StringBase.h"

namespace Engine {

class CStdioFile;
class CInFile;

// A readable file opened by name through the file manager, or a slice of a pack file.
class CFile : public CAbstractFile {
public:
  CFile() = default;
  ~CFile() override;
  // A copy would hold the same raw pointers as its source, so copying is disabled and a CFile is
  // passed by reference.
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  bool Open(const char* pFileName);
  bool Open(const CStringBase<char>& fileName) { return Open(fileName.GetString()); }
  void OpenSafe(const char* pFileName);
  void Close();

  void SetFile(FILE* pFile);
  void SetPakFile(FILE* pPakFile, int offset, int size, bool flag);
  void SetPakFile(CAbstractFile* pPakFile, int offset, int size, bool flag);

  long Read(void* buffer, long size) override;
  long Write(void* buffer, long size) override;
  long Seek(long offset, int origin) override;
  long Tell() override;
  long GetSize() override;
  long Skip(long count) override;

  const CStringBase<char>& GetFileName() const { return m_FileName; }
  // Only the CInFile pointer decides this; the name and the CStdioFile pointer play no part.
  bool IsOpen() const { return m_pInFile != nullptr; }

private:
  CStdioFile* m_pStdioFile = nullptr;
  CInFile* m_pInFile = nullptr;
  bool m_bPakFlag = false;
  CStringBase<char> m_FileName;
};

} // namespace Engine
