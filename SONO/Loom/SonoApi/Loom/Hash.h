#pragma once
#include <cstdint>

namespace Loom {

class cString;

// 32-bit name hash; "0x<hex>" names are read as the number, the empty name gives 0.
uint32_t Hash(const char* name);
uint32_t Hash(const cString& name);

} // namespace Loom
