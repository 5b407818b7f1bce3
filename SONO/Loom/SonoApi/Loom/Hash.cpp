/*
 * Turns a name into the 32-bit key under which patches, sounds and settings are looked up. Text
 * starting with "0x" is parsed as a hexadecimal number; other text is mixed four bytes at a time,
 * then its one to three leftover bytes, then scrambled once more.
 */
#include "Hash.h"

#include <cstdlib>
#include <cstring>

#include "LoomString.h"

namespace Loom {

namespace {

inline uint32_t Get16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

// Sign extension matters from 0x80 up: 0xFF adds 0xFFFFFFFF, not 255, so an unsigned version would
// change the keys of names with such a tail byte.
inline uint32_t SignedByte(unsigned char c) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

} // namespace

uint32_t Hash(const char* name) {
  if (!name)
    return 0;
  if (name[0] == '0' && name[1] == 'x')
    return static_cast<uint32_t>(strtoul(name + 2, nullptr, 16));
  size_t n = strlen(name);
  if (n == 0)
    return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  uint32_t h = static_cast<uint32_t>(n);
  size_t rem = n & 3;
  for (size_t groups = n >> 2; groups > 0; --groups, p += 4) {
    h += Get16(p);
    uint32_t t = (Get16(p + 2) << 11) ^ h;
    h = (h << 16) ^ t;
    h += h >> 11;
  }
  switch (rem) {
  case 3:
    h += Get16(p);
    h ^= h << 16;
    h ^= SignedByte(p[2]) << 18;
    h += h >> 11;
    break;
  case 2:
    h += Get16(p);
    h ^= h << 11;
    h += h >> 17;
    break;
  // "a" starts with h = 1, then goes 98, 100450 and 150675 before the final mixing.
  case 1:
    h += SignedByte(p[0]);
    h ^= h << 10;
    h += h >> 1;
    break;
  }
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 4;
  h += h >> 17;
  h ^= h << 25;
  h += h >> 6;
  return h;
}

uint32_t Hash(const cString& name) {
  return Hash(name.c_str());
}

} // namespace Loom
