#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Hash.h"
#include "LoomString.h"

namespace {

// Straight transcription of the hash with unsigned tail bytes, to show the sign extension matters.
uint32_t HashUnsignedTail(const unsigned char* p, uint32_t n) {
  uint32_t h = n;
  for (uint32_t i = 0; i + 4 <= n; i += 4) {
    h += p[i] | (p[i + 1] << 8);
    uint32_t t = ((p[i + 2] | (p[i + 3] << 8)) << 11) ^ h;
    h = (h << 16) ^ t;
    h += h >> 11;
  }
  if (n % 4 == 1) {
    h += p[n - 1];
    h ^= h << 10;
    h += h >> 1;
  }
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 4;
  h += h >> 17;
  h ^= h << 25;
  h += h >> 6;
  return h;
}

TEST(Hash, KnownNames) {
  struct {
    const char* name;
    uint32_t hash;
  } cases[] = {
      {"Arrangement", 0x851A0DBAu}, {"Mixer", 0x0086F723u},    {"Pan", 0x8B0C1901u},
      {"Volume", 0x8CF0A0C0u},      {"QueryDef", 0x4C860EABu},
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
  EXPECT_EQ(Loom::Hash("0x12zz"), 0x12u);
  EXPECT_EQ(Loom::Hash("0xzz"), 0u);
  // A capital X is hashed as text.
  EXPECT_NE(Loom::Hash("0X10"), 16u);
  EXPECT_NE(Loom::Hash("0X10"), 0u);
}

TEST(Hash, TailBytesAreSignExtended) {
  const unsigned char e9[] = {0xE9, 0};
  EXPECT_NE(Loom::Hash(reinterpret_cast<const char*>(e9)), HashUnsignedTail(e9, 1));
  // For plain ASCII both agree.
  const unsigned char a[] = {'A', 0};
  EXPECT_EQ(Loom::Hash("A"), HashUnsignedTail(a, 1));
  const unsigned char abcde[] = {'a', 'b', 'c', 'd', 'e', 0};
  EXPECT_EQ(Loom::Hash("abcde"), HashUnsignedTail(abcde, 5));
}

} // namespace
