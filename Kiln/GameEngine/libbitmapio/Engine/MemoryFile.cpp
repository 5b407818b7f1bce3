/*
 * Keeps a file in one memory block that it either owns, and grows by doubling, or views in caller
 * memory. Reads and seeks work on both kinds, while the first non-empty write to a view moves it
 * to an owned block, leaving the caller's bytes unchanged. Length counts the valid bytes, capacity
 * the usable ones, and the position may lie outside both.
 */
#include "Engine/MemoryFile.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Engine/MemoryBlock.h"

namespace Engine {

namespace {

// Doubles from 16, so a size of 100 gives 128 and zero gives 16.
long InitialCapacity(long size) {
  long capacity = 16;
  while (capacity < size)
    capacity *= 2;
  return capacity;
}

unsigned char* Reallocate(unsigned char* block, long capacity) {
  auto* grown = static_cast<unsigned char*>(std::realloc(block, static_cast<size_t>(capacity)));
  // A failed realloc leaves the old block allocated, and callers store the result only on return,
  // so m_pData stays valid when this throws.
  if (!grown)
    throw std::bad_alloc();
  return grown;
}

} // namespace

CMemoryFile::CMemoryFile()
    : m_pData(nullptr), m_nLength(0), m_nCapacity(0), m_nPosition(0), m_bOwnsData(true) {}

CMemoryFile::CMemoryFile(long size) : CMemoryFile() {
  if (size < 0)
    size = 0;
  m_nCapacity = InitialCapacity(size);
  m_pData = Reallocate(nullptr, m_nCapacity);
}

CMemoryFile::CMemoryFile(CAbstractFile* source, long size) : CMemoryFile() {
  if (!source || size <= 0)
    return;
  // Never allocate more than the source can deliver.
  long remaining = source->GetSize() - source->Tell();
  if (size > remaining)
    size = remaining > 0 ? remaining : 0;
  if (size == 0)
    return;
  m_nCapacity = InitialCapacity(size);
  m_pData = Reallocate(nullptr, m_nCapacity);
  long got = source->Read(m_pData, size);
  // The length follows the bytes really read, so a short read exposes no unfilled tail.
  m_nLength = got > 0 ? got : 0;
}

CMemoryFile::CMemoryFile(void* data, long size)
    : m_pData(static_cast<unsigned char*>(data)), m_nLength(size > 0 ? size : 0),
      m_nCapacity(size > 0 ? size : 0), m_nPosition(0), m_bOwnsData(false) {}

CMemoryFile::~CMemoryFile() {
  if (m_bOwnsData)
    std::free(m_pData);
}

long CMemoryFile::Read(void* buffer, long size) {
  return MemoryBlock::ReadAt(m_pData, m_nLength, m_nPosition, buffer, size);
}

void CMemoryFile::TakeOwnCopy(long capacity) {
  // Caller memory is never reallocated: the file moves to a block of its own.
  auto* block = Reallocate(nullptr, capacity);
  if (m_nLength > 0)
    std::memcpy(block, m_pData, static_cast<size_t>(m_nLength));
  m_pData = block;
  m_nCapacity = capacity;
  m_bOwnsData = true;
}

void CMemoryFile::ExpandBuffer(long size) {
  if (size <= m_nCapacity && m_bOwnsData)
    return;
  long capacity = m_nCapacity > 0 ? m_nCapacity : 128;
  while (capacity < size)
    capacity *= 2;
  if (!m_bOwnsData) {
    TakeOwnCopy(capacity);
    return;
  }
  m_pData = Reallocate(m_pData, capacity);
  m_nCapacity = capacity;
}

long CMemoryFile::Write(void* buffer, long size) {
  if (size <= 0 || m_nPosition < 0)
    return 0;
  // The comparison and the added one keep a spare byte after the data: capacity 16, position 10
  // and size 6 ask for 17 and get 32.
  if (m_nPosition + size >= m_nCapacity || !m_bOwnsData)
    ExpandBuffer(m_nPosition + size + 1);
  MemoryBlock::WriteAt(m_pData, m_nLength, m_nPosition, buffer, size);
  return size;
}

long CMemoryFile::Seek(long offset, int origin) {
  // Nothing is clamped: a position past the end reads nothing, but a write there fills the gap
  // with zeros; at a negative one both return 0.
  m_nPosition = MemoryBlock::SeekPosition(m_nPosition, m_nLength, offset, origin);
  return m_nPosition;
}

void CMemoryFile::Compact() {
  if (!m_bOwnsData || m_nLength == m_nCapacity)
    return;
  // What realloc does with size zero varies between platforms, so an empty file frees its block
  // instead.
  if (m_nLength == 0) {
    std::free(m_pData);
    m_pData = nullptr;
  } else {
    m_pData = Reallocate(m_pData, m_nLength);
  }
  m_nCapacity = m_nLength;
}

void CMemoryFile::Free() {
  if (m_bOwnsData)
    std::free(m_pData);
  m_pData = nullptr;
  m_nLength = 0;
  m_nCapacity = 0;
  m_nPosition = 0;
  // The object becomes an empty owned file again, so later writes can allocate.
  m_bOwnsData = true;
}

} // namespace Engine
