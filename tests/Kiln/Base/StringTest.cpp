/*
 * Tests the reference-counted string through its visible effects: block addresses, counts, lengths
 * and capacities. Comparing GetString results with EXPECT_EQ compares pointers, which shows
 * whether two strings share a block, while EXPECT_STREQ compares text. The two helpers exist
 * because Format takes a va_list. The exception test relies on the same sharing for its message.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "Engine/Exception.h"
#include "Engine/StringBase.h"

using Engine::CStringBase;

namespace {

CStringBase<char> Formatted(const char* format, ...) {
  CStringBase<char> text;
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
  return text;
}

void FormatInto(CStringBase<char>& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  text.Format(format, args);
  va_end(args);
}

} // namespace

TEST(EngineString, EmptyStringsShareTheUncountedBlock) {
  CStringBase<char> empty;
  CStringBase<char> copy(empty);
  // The cast selects the character pointer constructor, since a bare nullptr has no character
  // type.
  CStringBase<char> fromNull(static_cast<const char*>(nullptr));
  CStringBase<char> fromBlank("");
  for (const auto* s : {&empty, &copy, &fromNull, &fromBlank}) {
    EXPECT_EQ(0, s->GetLength());
    EXPECT_STREQ("", s->GetString());
    // A count of -1 marks the common empty block, and copying or assigning it leaves that value
    // unchanged.
    EXPECT_EQ(-1, s->GetRefCount());
  }
  copy = empty;
  EXPECT_EQ(-1, empty.GetRefCount());
}

TEST(EngineString, CopiesShareUntilOneChanges) {
  CStringBase<char> a("emitter");
  CStringBase<char> b(a);
  EXPECT_EQ(a.GetString(), b.GetString());
  EXPECT_EQ(2, a.GetRefCount());

  // Assigning to b gives up its share instead of writing into the common block, so a keeps its
  // text and its count falls from 2 to 1.
  b = "layer";
  EXPECT_STREQ("emitter", a.GetString());
  EXPECT_STREQ("layer", b.GetString());
  EXPECT_EQ(1, a.GetRefCount());

  CStringBase<char> c;
  c = a;
  EXPECT_EQ(a.GetString(), c.GetString());
  // Appending to a shared string must first give c its own block, or a would also read "emitters".
  c += "s";
  EXPECT_STREQ("emitter", a.GetString());
  EXPECT_STREQ("emitters", c.GetString());

  a.Release();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(-1, a.GetRefCount());
}

TEST(EngineString, AssignmentReusesAnUnsharedBlock) {
  CStringBase<char> s("long enough text");
  // The address is kept to show that a shorter text is written into the same block when nobody
  // else holds it.
  const char* block = s.GetString();
  s = "short";
  EXPECT_EQ(block, s.GetString());
  EXPECT_EQ(5, s.GetLength());
  s = "";
  EXPECT_EQ(0, s.GetLength());
  EXPECT_STREQ("", s.GetString());
}

TEST(EngineString, FormatMeasuresItsText) {
  CStringBase<char> s = Formatted("%d-%s", 7, "x");
  EXPECT_EQ(3, s.GetLength());
  EXPECT_STREQ("7-x", s.GetString());

  // Longer than any fixed buffer, and into a block shared with another string.
  std::string longText(5000, 'q');
  CStringBase<char> original("keep");
  CStringBase<char> shared(original);
  FormatInto(shared, "%s!", longText.c_str());
  // 5000 letters plus the exclamation mark; the terminator is not counted.
  EXPECT_EQ(5001, shared.GetLength());
  EXPECT_EQ(longText + "!", shared.GetString());
  EXPECT_STREQ("keep", original.GetString());
}

TEST(EngineString, ConcatenationGrowsByTheSeries) {
  // The joined lengths 3, 7 and 16 yield capacities 7, 15 and 31, so a length of exactly 7 already
  // takes the next step.
  struct Case {
    const char* a;
    const char* b;
    int capacity;
  } cases[] = {{"ab", "c", 7}, {"abcd", "efg", 15}, {"abcdefgh", "ijklmnop", 31}};
  for (const Case& c : cases) {
    CStringBase<char> s(c.a);
    s += c.b;
    EXPECT_EQ(c.capacity, s.GetCapacity()) << c.a << c.b;
    EXPECT_EQ(std::string(c.a) + c.b, s.GetString());
  }
  CStringBase<char> joined = CStringBase<char>("part") + CStringBase<char>("icle");
  EXPECT_TRUE(joined == "particle");
}

TEST(EngineString, EmbeddedZerosKeepTheLength) {
  // The explicit length carries the text past its inner zero; C string functions still stop after
  // "a".
  CStringBase<char> s("a\0b", 3);
  EXPECT_EQ(3, s.GetLength());
  EXPECT_STREQ("a", s.GetString());
}

TEST(EngineException, FormatsItsMessage) {
  Engine::CException e("Cannot read %d bytes, %d readed", 4, 2);
  Engine::CException copy(e);
  EXPECT_STREQ("Cannot read 4 bytes, 2 readed", copy.GetMessage());
  // Equal pointers show that copying the exception shares the message block.
  EXPECT_EQ(e.m_Message.GetString(), copy.m_Message.GetString());
}
