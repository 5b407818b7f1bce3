#pragma once

#include <cstdint>

namespace tsr {
class InputStream;
class OutputStream;
} // namespace tsr

namespace tsr::impl {

// The 10-byte header of a compressed per-player document: "tsrpd", the
// format version 1 and the uncompressed size (32-bit little-endian).
class CompressedDataHeader {
public:
  static uint32_t GetStreamedSize() { return 10; }
  static void Write(OutputStream& stream, uint32_t uncompressedSize);
  // True only when the next 5 bytes are the magic.
  static bool ReadMagic(InputStream& stream);
  // False when the magic is missing; throws on a version other than 1.
  static bool Read(InputStream& stream, uint32_t& uncompressedSize);

  static const uint8_t m_Magic[5];
};

} // namespace tsr::impl
