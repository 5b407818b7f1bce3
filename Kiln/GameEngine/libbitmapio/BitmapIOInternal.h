/*
 * Gives the codecs shared helpers for reading a CFile and for packing integers. The integer
 * helpers work byte by byte, so alignment and host byte order do not matter, but they check no
 * bounds and the caller must have the bytes. CByteReader fetches up to 16384 bytes ahead, so the
 * position of the file runs past what its user has consumed; once one is in use, the following
 * data has to come through it too.
 */
#pragma once
#include <cstdint>
#include <cstring>

#include "BitmapIO.h"

namespace BitmapIOInternal {

// Bytes left between the position and the end (0 when unknown).
inline long Remaining(CBitmapIO::CFile& file) {
  long size = file.GetSize();
  long position = file.Tell();
  if (size < 0 || position < 0 || position > size)
    return 0;
  return size - position;
}

inline bool ReadExact(CBitmapIO::CFile& file, void* buffer, long size) {
  // An empty request succeeds without touching the file, so buffer may then be null.
  return size == 0 || file.Read(buffer, size) == size;
}

inline uint16_t LE16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LE32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t BE16(const unsigned char* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t BE32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void PutLE16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Buffered sequential reads from a file; a short read makes every later read fail.
class CByteReader {
public:
  explicit CByteReader(CBitmapIO::CFile& file) : m_File(file) {}

  bool Read(unsigned char* out, long count) {
    while (count > 0) {
      // A request may span refills: with full refills, 20000 bytes from an empty buffer come as
      // 16384 and then 3616. On failure, out can already be partly filled.
      if (m_Pos == m_Len && !Refill())
        return false;
      long take = m_Len - m_Pos < count ? m_Len - m_Pos : count;
      std::memcpy(out, m_Buffer + m_Pos, static_cast<size_t>(take));
      m_Pos += take;
      out += take;
      count -= take;
    }
    return true;
  }
  bool ReadByte(unsigned char& out) { return Read(&out, 1); }

private:
  // Called only once the buffer is used up, so overwriting it loses nothing.
  bool Refill() {
    if (m_Failed)
      return false;
    long got = m_File.Read(m_Buffer, sizeof(m_Buffer));
    if (got <= 0) {
      m_Failed = true;
      return false;
    }
    m_Pos = 0;
    m_Len = got;
    return true;
  }

  CBitmapIO::CFile& m_File;
  unsigned char m_Buffer[16384];
  long m_Pos = 0;
  long m_Len = 0;
  bool m_Failed = false;
};

} // namespace BitmapIOInternal
