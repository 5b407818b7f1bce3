#pragma once
#include <cstdint>
#include <map>

#include "LoomString.h"

namespace Loom {

// Maps name hashes back to the names they were registered with.
class cUnhasher {
public:
  static uint32_t HashValue(const char* name);
  static uint32_t HashValue(const cString& name);
  static uint32_t Insert(const cString& name);
  // The first name registered under a hash stays.
  static uint32_t Insert(const cString& name, uint32_t hash);
  // The registered name; empty when the hash is unknown.
  static cString StringValue(uint32_t hash);
  static bool IsDefined(uint32_t hash);
  static bool IsDefined(const cString& name);
  static bool Delete(uint32_t hash);
  static bool Delete(const cString& name);
  static void Clear();

  static std::map<uint32_t, cString> mUnhashMap;
};

} // namespace Loom
