/*
 * Gives read access to a whole file or to a section of a pack file through a CInFile. SetFile and
 * both SetPakFile forms attach the source and assert that none is attached yet, so Close must come
 * before reuse. Reading and positioning are then passed on to the CInFile.
 */
#include "Engine/File.h"

#include <memory>

#include "Engine/Assert.h"
#include "Engine/Exception.h"
#include "Engine/FileManager.h"
#include "Engine/InFile.h"
#include "Engine/Log.h"
#include "Engine/StdioFile.h"

namespace Engine {

CFile::~CFile() {
  Close();
}

bool CFile::Open(const char* pFileName) {
  ENGINE_ASSERT(pFileName);
  if (!CFileManager::GetSingleton().OpenFile(*this, pFileName)) {
    CLog::GetSingleton().PrintLn("CFile::Open(...) : Unable to open file '%s'", pFileName);
    return false;
  }
  m_FileName = pFileName;
  return true;
}

// Turns the false result of Open into an exception, for callers that cannot go on without the
// file.
void CFile::OpenSafe(const char* pFileName) {
  if (!Open(pFileName))
    throw CException("CFileManager::CFile::Open(...) : FAILED : Can't open file '%s'", pFileName);
}

// Deletes the CInFile first, as it was built over the CStdioFile. May be called repeatedly,
// because the pointers are cleared.
void CFile::Close() {
  m_FileName.Release();
  delete m_pInFile;
  m_pInFile = nullptr;
  if (m_pStdioFile) {
    std::fclose(m_pStdioFile->GetStream());
    delete m_pStdioFile;
    m_pStdioFile = nullptr;
  }
}

void CFile::SetFile(FILE* pFile) {
  ENGINE_ASSERT(m_pStdioFile == NULL);
  ENGINE_ASSERT(m_pInFile == NULL);
  ENGINE_ASSERT(pFile != NULL);
  // The unique_ptr frees the wrapper if creating the CInFile throws; m_pStdioFile is set after
  // that has succeeded.
  auto stdio = std::make_unique<CStdioFile>(pFile);
  m_pInFile = new CInFile(*stdio, 0, -1);
  m_pStdioFile = stdio.release();
}

void CFile::SetPakFile(FILE* pPakFile, int offset, int size, bool flag) {
  ENGINE_ASSERT(m_pStdioFile == NULL);
  ENGINE_ASSERT(m_pInFile == NULL);
  ENGINE_ASSERT(pPakFile != NULL);
  auto stdio = std::make_unique<CStdioFile>(pPakFile);
  m_pInFile = new CInFile(*stdio, offset, size);
  m_pStdioFile = stdio.release();
  m_bPakFlag = flag;
}

// Leaves m_pStdioFile null, so Close does not close the caller's pack file.
void CFile::SetPakFile(CAbstractFile* pPakFile, int offset, int size, bool flag) {
  ENGINE_ASSERT(m_pStdioFile == NULL);
  ENGINE_ASSERT(m_pInFile == NULL);
  ENGINE_ASSERT(pPakFile != NULL);
  m_pInFile = new CInFile(*pPakFile, offset, size);
  m_bPakFlag = flag;
}

// Without a source this reads 0 bytes, whereas Seek, Tell and GetSize assert.
long CFile::Read(void* buffer, long size) {
  return m_pInFile ? m_pInFile->Read(buffer, size) : 0;
}

// Writes nothing; CArchive::SafeWrite turns the 0 into an exception for a nonzero size.
long CFile::Write(void*, long) {
  return 0;
}

long CFile::Seek(long offset, int origin) {
  ENGINE_ASSERT(m_pInFile != NULL);
  return m_pInFile->Seek(offset, origin);
}

long CFile::Tell() {
  ENGINE_ASSERT(m_pInFile != NULL);
  return m_pInFile->Tell();
}

long CFile::GetSize() {
  ENGINE_ASSERT(m_pInFile != NULL);
  return m_pInFile->GetSize();
}

long CFile::Skip(long count) {
  return Seek(count, 1);
}

} // namespace Engine
