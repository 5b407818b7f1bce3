/*
 * Pins the 32-bit hash of names to fixed values, given as C strings and as cString. Text after 0x
 * is read as the number itself.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Hash.h"
#include "LoomString.h"

namespace {

TEST(Hash, KnownNames) {
  struct {
    const char* name;
    uint32_t hash;
  } cases[] = {
      {"Arrangement", 0x851A0DBAu}, {"Mixer", 0x0086F723u}, {"Pan", 0x8B0C1901u},   {"Volume", 0x8CF0A0C0u},
      {"QueryDef", 0x4C860EABu},    {"A", 0x174760D3u},     {"abcde", 0x51ED072Eu},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Loom::Hash(c.name), c.hash) << c.name;
    EXPECT_EQ(Loom::Hash(Loom::cString(c.name)), c.hash) << c.name;
  }
}

TEST(Hash, HexNamesEmptyAndCapitalX) {
  EXPECT_EQ(Loom::Hash(""), 0u);
  EXPECT_EQ(Loom::Hash(static_cast<const char*>(nullptr)), 0u);
  EXPECT_EQ(Loom::Hash("0x"), 0u);
  EXPECT_EQ(Loom::Hash("0x10"), 16u);
  EXPECT_EQ(Loom::Hash("0x1A2B"), 0x00001A2Bu);
  EXPECT_EQ(Loom::Hash("0xDEADBEEF"), 0xDEADBEEFu);
  // Reading stops at the first character that is no hex digit, so 0x12zz gives 0x12 and 0xzz gives
  // 0.
  EXPECT_EQ(Loom::Hash("0x12zz"), 0x12u);
  EXPECT_EQ(Loom::Hash("0xzz"), 0u);
  // A capital X is hashed as text.
  EXPECT_NE(Loom::Hash("0X10"), 16u);
  EXPECT_NE(Loom::Hash("0X10"), 0u);
}

TEST(Hash, TailBytesAreSignExtended) {
  // unsignedTail is what the hash would be with the tail bytes taken as unsigned.
  struct {
    // The byte 0xE9 is 233 unsigned but -23 as a signed char, so the two readings give different
    // hashes.
    const char* name;
    uint32_t hash;
    uint32_t unsignedTail;
  } cases[] = {{"\xE9", 0x69EA06C0u, 0x7D1D8EEAu}, {"ab\xE9", 0xB4DFD4B5u, 0x5CEB664Fu}};
  for (const auto& c : cases) {
    EXPECT_EQ(Loom::Hash(c.name), c.hash);
    EXPECT_NE(Loom::Hash(c.name), c.unsignedTail);
  }
}

} // namespace
