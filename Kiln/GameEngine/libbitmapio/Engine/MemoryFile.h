#pragma once
#include "Engine/AbstractFile.h"

namespace Engine {

// A file in a block of memory, either owned and growable or a view of caller memory.
class CMemoryFile : public CAbstractFile {
public:
  CMemoryFile();
  explicit CMemoryFile(long size);
  CMemoryFile(CAbstractFile* source, long size);
  CMemoryFile(void* data, long size);
  ~CMemoryFile() override;
  CMemoryFile(const CMemoryFile&) = delete;
  CMemoryFile& operator=(const CMemoryFile&) = delete;

  long Read(void* buffer, long size) override;
  long Write(void* buffer, long size) override;
  long Seek(long offset, int origin) override;
  long Tell() override { return m_nPosition; }
  long GetSize() override { return m_nLength; }

  void ExpandBuffer(long size);
  void Compact();
  void Free();

  const unsigned char* GetData() const { return m_pData; }
  long GetCapacity() const { return m_nCapacity; }

private:
  void TakeOwnCopy(long capacity);

  unsigned char* m_pData;
  long m_nLength;
  long m_nCapacity;
  long m_nPosition;
  bool m_bOwnsData;
};

} // namespace Engine
