#pragma once
#include "BitmapIO.h"
#include "Engine/AbstractFile.h"
#include "KilnParticles/KilnInterface.h"

namespace KilnParticles {

// An engine file over the host's stream (not owned).
class CKilnFileIO : public Engine::CAbstractFile {
public:
  explicit CKilnFileIO(IKilnFileIO* io) : m_pIO(io) {}
  long Read(void* buffer, long size) override { return m_pIO->Read(buffer, size); }
  long Write(void* buffer, long size) override { return m_pIO->Write(buffer, size); }
  long Seek(long offset, int origin) override { return m_pIO->Seek(offset, origin); }
  long Tell() override { return m_pIO->Tell(); }

private:
  IKilnFileIO* m_pIO;
};

// The bitmap reader's file over an engine file (not owned); read-only.
class CBitmapFile : public CBitmapIO::CFile {
public:
  explicit CBitmapFile(Engine::CAbstractFile* file) : m_pFile(file) {}
  long Read(void* buffer, long size) override { return m_pFile->Read(buffer, size); }
  long Write(void*, long) override { return 0; }
  long GetSize() override { return m_pFile->GetSize(); }
  long Seek(long offset, int origin) override { return m_pFile->Seek(offset, origin); }
  long Tell() override { return m_pFile->Tell(); }

private:
  Engine::CAbstractFile* m_pFile;
};

} // namespace KilnParticles
