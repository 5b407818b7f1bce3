#pragma once

#include <cstdint>

namespace tsr {
class InputStream;
class OutputStream;
} // namespace tsr

namespace tsr::impl {

// The plain header of a package: magic, format version, key and (from
// version 2) the resource version.
class DataPackageHeader {
public:
  static const uint8_t m_Magic[5];
  static const uint8_t c_Version = 2;

  static void Write(OutputStream& stream, uint32_t key, uint32_t resourceVersion);
  // Throws for a wrong magic or a version above 2; versions 0 and 1 give
  // resource version 0.
  static void Read(InputStream& stream, uint32_t& key, uint32_t& resourceVersion);
  static bool ReadMagic(InputStream& stream);
  static uint32_t GetStreamedSize() { return 14; }
};

} // namespace tsr::impl
