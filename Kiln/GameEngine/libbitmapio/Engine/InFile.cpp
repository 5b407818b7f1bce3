/*
 * Exposes a byte range of a parent file as a file of its own. Positions are kept in parent
 * coordinates and clamped to the window. Transfers use the parent's cursor without seeking first,
 * so after anything else moves the parent, this window must be sought again.
 */
#include "Engine/InFile.h"

#include "Engine/Exception.h"

namespace Engine {

CInFile::CInFile(CAbstractFile& parent, long offset, long size)
    : m_nStart(offset), m_nSize(size), m_Parent(parent), m_nPosition(offset) {
  long available = parent.GetSize() - offset;
  if (offset < 0 || available < 0)
    throw CException("CInFile : Requested size is invalid (%ld < %ld)", available, size);
  if (size < 0)
    m_nSize = available;
  else if (size > available)
    throw CException("CInFile : Requested size is invalid (%ld < %ld)", available, size);
  m_Parent.Seek(offset, 0);
}

long CInFile::Remaining() const {
  long left = m_nStart + m_nSize - m_nPosition;
  return left > 0 ? left : 0;
}

long CInFile::Transfer(void* buffer, long size, long (CAbstractFile::*move)(void*, long)) {
  if (size > Remaining())
    size = Remaining();
  if (size <= 0)
    return 0;
  long done = (m_Parent.*move)(buffer, size);
  if (done <= 0)
    return 0;
  // Only bytes actually moved count, so a short transfer keeps the position in step with the
  // parent.
  m_nPosition += done;
  return done;
}

long CInFile::Read(void* buffer, long size) {
  return Transfer(buffer, size, &CAbstractFile::Read);
}

long CInFile::Write(void* buffer, long size) {
  return Transfer(buffer, size, &CAbstractFile::Write);
}

// Origin 2 goes to the window's end whatever the offset. The return value is whatever the parent's
// Seek returns.
long CInFile::Seek(long offset, int origin) {
  long end = m_nStart + m_nSize;
  if (origin == 0)
    m_nPosition = m_nStart + offset;
  else if (origin == 1)
    m_nPosition += offset;
  else if (origin == 2)
    m_nPosition = end;
  // Targets outside land on the nearest edge: in a 100-byte window, seeking to 150 goes to 100.
  if (m_nPosition < m_nStart)
    m_nPosition = m_nStart;
  if (m_nPosition > end)
    m_nPosition = end;
  return m_Parent.Seek(m_nPosition, 0);
}

long CInFile::Tell() {
  return m_Parent.Tell() - m_nStart;
}

} // namespace Engine
