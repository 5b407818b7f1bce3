#pragma once
#include <cstdio>

#include "Engine/AbstractFile.h"

namespace Engine {

// A C stdio stream; the stream stays open when this object goes.
class CStdioFile : public CAbstractFile {
public:
  explicit CStdioFile(FILE* file) : m_pFile(file) {}
  long Read(void* buffer, long size) override;
  long Write(void* buffer, long size) override;
  long Seek(long offset, int origin) override;
  long Tell() override;
  long GetSize() override;
  FILE* GetStream() const { return m_pFile; }

private:
  FILE* m_pFile;
};

} // namespace Engine
