#pragma once
#include "Engine/AbstractFile.h"

namespace Engine {

// A window onto a stretch of a parent file (not owned).
class CInFile : public CAbstractFile {
public:
  // A negative size means up to the end of the parent.
  CInFile(CAbstractFile& parent, long offset, long size);
  long Read(void* buffer, long size) override;
  long Write(void* buffer, long size) override;
  long Seek(long offset, int origin) override;
  long Tell() override;

private:
  long Remaining() const;
  // Reads or writes through the parent, clipped to the window.
  long Transfer(void* buffer, long size, long (CAbstractFile::*move)(void*, long));

  long m_nStart;
  long m_nSize;
  CAbstractFile& m_Parent;
  long m_nPosition;
};

} // namespace Engine
