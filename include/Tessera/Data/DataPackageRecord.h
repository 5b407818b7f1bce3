#pragma once

#include <cstdint>
#include <string>

namespace tsr::impl {

// One directory entry of a resource package.
struct DataPackageRecord {
  std::wstring name;
  bool compressed = false;
  uint32_t uncompressedSize = 0;
  uint32_t offset = 0;
  uint32_t storedSize = 0;

  // False for kinds that are already compressed (images, sound, video,
  // particles): those are stored plainly and keep random access.
  static bool CanBeCompressed(const std::wstring& name);
  // A name that stays inside the folder it is unpacked to: relative, no ".."
  // element.
  static bool IsSafeName(const std::wstring& name);
};

} // namespace tsr::impl
