/*
 * Pins down the byte format of CArchive and the errors it throws, with CMemoryFile as the store
 * under it. Strings are written and compared byte by byte with their length prefix, then read back
 * from those same bytes. Broken input is built by hand and goes through ReadError, which turns the
 * exception into text to compare. Geometry values make the round trip through one file, which has
 * to be rewound between writing and reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Archive.h"
#include "Engine/Exception.h"
#include "Engine/File.h"
#include "Engine/Geometry/GeometryArchive.h"
#include "Engine/MemoryFile.h"

using Engine::CArchive;
using Engine::CException;
using Engine::CMemoryFile;
using Engine::CStringBase;

namespace {

// Takes the size from the file, so zero bytes in the prefix or text do not cut the copy short.
std::string Bytes(CMemoryFile& file) {
  return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetSize()));
}

// The const_cast is needed for the constructor, and the data is only read. If nothing is thrown
// the returned text matches no expected message, so a missing error fails the test.
std::string ReadError(const std::string& data, void (*read)(CArchive&)) {
  CMemoryFile file(const_cast<char*>(data.data()), static_cast<long>(data.size()));
  CArchive archive(&file);
  try {
    read(archive);
  } catch (const CException& e) {
    return e.GetMessage();
  }
  return "no error";
}

} // namespace

// Lengths sit on both sides of each change of prefix. Up to 254 one byte is enough; from 255 an FF
// leads to 16 bits, and from 65534 FF FF FF leads to 32 bits. 70000 is 0x11170, stored as 70 11 01
// 00.
TEST(EngineArchive, StringPrefixesFollowTheLength) {
  struct Case {
    size_t length;
    // Prefixes with a zero byte are built with an explicit length, as a plain literal would end at
    // that zero.
    std::string prefix;
  } cases[] = {
      {0, std::string("\x00", 1)},
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {65533, "\xFF\xFD\xFF"},
      {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
      {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'k');
    // Scatters differing letters through the text, so a block copied to the wrong place shows:
    // position 0 holds 'a', position 97 holds 't'.
    for (size_t i = 0; i < text.size(); i += 97)
      text[i] = static_cast<char>('a' + i % 26);
    CMemoryFile out;
    CArchive writer(&out);
    writer << CStringBase<char>(text.c_str());
    std::string bytes = Bytes(out);
    ASSERT_EQ(c.prefix.size() + c.length, bytes.size()) << c.length;
    EXPECT_EQ(c.prefix, bytes.substr(0, c.prefix.size())) << c.length;

    // Starts with content, so reading the empty string must really clear it.
    CStringBase<char> back("previous");
    CMemoryFile in(const_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
    CArchive reader(&in);
    reader >> back;
    EXPECT_EQ(static_cast<int>(c.length), back.GetLength());
    EXPECT_EQ(text, back.GetString());
    // The reader consumed prefix and text exactly, so a value that followed would start at the
    // right place.
    EXPECT_EQ(static_cast<long>(bytes.size()), in.Tell());
  }
}

TEST(EngineArchive, ReadsEscapesNoWriterProduces) {
  // After FF the 16-bit value FFFE also leads to a 32-bit length, here 3, although the writer uses
  // FFFF for that.
  std::string data("\xFF\xFE\xFF\x03\x00\x00\x00xyz", 10);
  CMemoryFile in(&data[0], static_cast<long>(data.size()));
  CArchive archive(&in);
  CStringBase<char> text;
  archive >> text;
  EXPECT_STREQ("xyz", text.GetString());
}

TEST(EngineArchive, StringWithZeroByteKeepsItsLength) {
  // The literal is split because \x03a would be read as one hex escape. The size of 4 keeps the
  // zero inside the text.
  std::string data("\x03"
                   "a\0b",
                   4);
  CMemoryFile in(&data[0], static_cast<long>(data.size()));
  CArchive archive(&in);
  CStringBase<char> text;
  archive >> text;
  EXPECT_EQ(3, text.GetLength());
  EXPECT_STREQ("a", text.GetString());
}

TEST(EngineArchive, ShortReadsThrowWithTheCounts) {
  struct Case {
    std::string data;
    void (*read)(CArchive&);
    std::string message;
  } cases[] = {
      {"ab",
       [](CArchive& a) {
         // The second count is what the failing read itself got, not the bytes read since the
         // start.
         int v;
         a.SafeRead(&v, 4);
       },
       "Archive serialization error: Cannot read 4 bytes, 2 readed"},
      {"",
       [](CArchive& a) {
         CStringBase<char> s;
         a >> s;
       },
       "Archive serialization error: Cannot read 1 bytes, 0 readed"},
      {"\xFF\x01",
       [](CArchive& a) {
         // The FF is read without trouble; the error belongs to the 16-bit length after it, of
         // which one byte exists.
         CStringBase<char> s;
         a >> s;
       },
       "Archive serialization error: Cannot read 2 bytes, 1 readed"},
      {"\x05"
       "abc",
       [](CArchive& a) {
         CStringBase<char> s;
         a >> s;
       },
       "Archive serialization error: Cannot read 5 bytes, 3 readed"},
      // A damaged huge length fails on the data that is there, without reserving it.
      {std::string("\xFF\xFF\xFF\xF0\xFF\xFF\x7F"
                   "abc",
                   10),
       [](CArchive& a) {
         CStringBase<char> s;
         a >> s;
       },
       "Archive serialization error: Cannot read 2147483632 bytes, 3 readed"},
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7),
       [](CArchive& a) {
         // The length must be reported unsigned, as 4294967295 and not as -1.
         CStringBase<char> s;
         a >> s;
       },
       "Archive serialization error: Cannot read 4294967295 bytes, 0 readed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.message, ReadError(c.data, c.read));
}

TEST(EngineArchive, WritingToAReadOnlyFileThrows) {
  // The file is never opened, so a write stores nothing and the archive has to turn that 0 into an
  // exception.
  Engine::CFile file;
  CArchive archive(&file);
  int value = 1;
  try {
    archive.SafeWrite(&value, 4);
    FAIL() << "no error";
  } catch (const CException& e) {
    EXPECT_STREQ("Archive serialization error: Cannot write 4 bytes, 0 writed", e.GetMessage());
  }
  EXPECT_THROW(archive << CStringBase<char>("x"), CException);
}

TEST(EngineArchive, GeometryValuesRoundTripFieldByField) {
  using namespace Engine::Geometry;
  CMemoryFile out;
  CArchive writer(&out);
  CMatrix34 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  writer << CVector3(1.5f, -2, 3) << CRect(-1, 2, 3, 4) << m << CQuat(1, 0, 0, 0) << CAXYZ(0.5f, 0, 0, 1);
  // 27 values of 4 bytes each make 108, so nothing is stored between the fields.
  EXPECT_EQ(4 * (3 + 4 + 12 + 4 + 4), out.GetSize());
  float first;
  std::memcpy(&first, out.GetData(), 4);
  EXPECT_EQ(1.5f, first);
  int32_t left;
  // Offset 12 follows the three floats of the vector; the rectangle is stored there as integers,
  // left first.
  std::memcpy(&left, out.GetData() + 12, 4);
  EXPECT_EQ(-1, left);

  // Writer and reader share one file and position, which writing left at the end.
  out.Seek(0, 0);
  CArchive reader(&out);
  CVector3 v;
  CRect r;
  CMatrix34 m2;
  CQuat q;
  CAXYZ axis;
  reader >> v >> r >> m2 >> q >> axis;
  EXPECT_EQ(-2.0f, v.y);
  EXPECT_EQ(4, r.bottom);
  EXPECT_EQ(0, std::memcmp(m.m, m2.m, sizeof(m.m)));
  EXPECT_EQ(1.0f, q.w);
  EXPECT_EQ(0.5f, axis.angle);
  // All 108 bytes are used up by now, so even a small read has to throw.
  CVector2 beyond;
  EXPECT_THROW(reader >> beyond, CException);
}
