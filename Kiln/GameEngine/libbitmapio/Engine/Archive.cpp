/*
 * Moves exact byte counts between memory and a file, and throws a CException when the file
 * delivers or accepts fewer. Strings travel as a length prefix of one, three or seven bytes
 * followed by their characters without a terminator. Bytes consumed before a failure are not given
 * back.
 */
#include "Engine/Archive.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Engine/Exception.h"

namespace Engine {

namespace {

// Strings up to this length are read in one piece; longer ones grow with the data.
const long kDirectReadLimit = 1 << 16;
const long kChunk = 1 << 20;
// Small enough for the casts to int and long in the string reader.
const uint32_t kMaxStringLength = 0x7FFFFFF0u;

} // namespace

void CArchive::ThrowShortRead(long requested, long got) {
  throw CException("Archive serialization error: Cannot read %ld bytes, %ld readed", requested, got);
}

long CArchive::SafeRead(void* buffer, long size) {
  long got = m_pFile->Read(buffer, size);
  if (got != size)
    ThrowShortRead(size, got);
  return got;
}

long CArchive::SafeWrite(void* buffer, long size) {
  long put = m_pFile->Write(buffer, size);
  if (put != size)
    throw CException("Archive serialization error: Cannot write %ld bytes, %ld writed", size, put);
  return put;
}

// Enlarges the buffer by at most kChunk at a time and reads that part before growing again, so it
// stays at most one chunk ahead of the data.
void CArchive::ReadGrowing(std::vector<unsigned char>& bytes, long size) {
  bytes.clear();
  long total = 0;
  while (total < size) {
    long part = size - total < kChunk ? size - total : kChunk;
    bytes.resize(static_cast<size_t>(total + part));
    long got = m_pFile->Read(bytes.data() + total, part);
    // A negative result must not lower the total that the exception reports.
    if (got > 0)
      total += got;
    if (got != part)
      ThrowShortRead(size, total);
  }
}

CArchive& CArchive::operator>>(CStringBase<char>& text) {
  uint8_t prefix = 0;
  SafeRead(&prefix, 1);
  uint32_t length = prefix;
  // 0xFF announces a 16-bit length, and 0xFFFE or 0xFFFF in that word announces a 32-bit one.
  // Length 300 is thus 0xFF and the word 300.
  if (prefix == 0xFF) {
    uint16_t word = 0;
    SafeRead(&word, 2);
    length = word;
    if (word == 0xFFFE || word == 0xFFFF) {
      uint32_t dword = 0;
      SafeRead(&dword, 4);
      length = dword;
    }
  }
  if (length == 0) {
    text.Release();
    return *this;
  }
  // Does not return, so the casts below see a length that fits.
  if (length > kMaxStringLength)
    ThrowShortRead(static_cast<long>(length), 0);
  long size = static_cast<long>(length);
  if (size <= kDirectReadLimit) {
    char* buffer = text.GetBufferSetLength(static_cast<int>(size));
    SafeRead(buffer, size);
    return *this;
  }
  // A long string grows with the data, so a damaged length costs no more
  // memory than the data that is really there.
  std::vector<unsigned char> bytes;
  ReadGrowing(bytes, size);
  char* buffer = text.GetBufferSetLength(static_cast<int>(size));
  std::copy(bytes.begin(), bytes.end(), buffer);
  return *this;
}

CArchive& CArchive::operator<<(const CStringBase<char>& text) {
  uint32_t length = static_cast<uint32_t>(text.GetLength());
  if (length <= 254) {
    uint8_t prefix = static_cast<uint8_t>(length);
    SafeWrite(&prefix, 1);
  } else {
    uint8_t escape = 0xFF;
    SafeWrite(&escape, 1);
    // Stops at 65533 because the reader takes the words 65534 and 65535 as escapes; those lengths
    // use the 32-bit form.
    if (length <= 65533) {
      uint16_t word = static_cast<uint16_t>(length);
      SafeWrite(&word, 2);
    } else {
      uint16_t word = 0xFFFF;
      SafeWrite(&word, 2);
      SafeWrite(&length, 4);
    }
  }
  if (length > 0)
    SafeWrite(const_cast<char*>(text.GetString()), static_cast<long>(length));
  return *this;
}

} // namespace Engine
