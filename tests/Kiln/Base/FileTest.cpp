/*
 * Checks how the file classes place, clamp and report reads and writes. Counting supplies data in
 * which a byte tells its own position, so a test can see which offset of the parent a window
 * really read. CInFile is a window onto another file, CMemoryFile a buffer that may start on the
 * caller's memory, and CFile opens a path or a slice of a pack. The tests with real files work in
 * a temporary folder and share the CFileManager singleton, whose local path has to be put back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Exception.h"
#include "Engine/File.h"
#include "Engine/FileManager.h"
#include "Engine/InFile.h"
#include "Engine/MemoryFile.h"
#include "Engine/StdioFile.h"
#include "Support/TestSupport.h"

using Engine::CException;
using Engine::CInFile;
using Engine::CMemoryFile;

namespace {

// The pattern repeats after 251 bytes and not after a power of two, so a read that is off by 256
// still gives a different byte.
std::string Counting(size_t n) {
  std::string data(n, 0);
  for (size_t i = 0; i < n; ++i)
    data[i] = static_cast<char>(i % 251);
  return data;
}

} // namespace

TEST(EngineInFile, WindowsClampToTheirStretch) {
  std::string data = Counting(1000);
  CMemoryFile parent(&data[0], 1000);

  // A size of -1 takes the rest of the parent: 1000 - 100 = 900.
  CInFile rest(parent, 100, -1);
  EXPECT_EQ(900, rest.GetSize());
  std::vector<char> buffer(1000);
  EXPECT_EQ(900, rest.Read(buffer.data(), 1000));
  EXPECT_EQ(data[100], buffer[0]);
  EXPECT_EQ(0, rest.Read(buffer.data(), 1));

  CInFile window(parent, 100, 50);
  // Origins are 0 for the start, 1 for the current position and 2 for the end; a target outside
  // the window stops at its nearest edge.
  window.Seek(-10, 0);
  EXPECT_EQ(0, window.Tell());
  window.Seek(12345, 2);
  EXPECT_EQ(50, window.Tell());
  // From 50 back to 45, so 5 bytes are left of the 100 asked for, and the first is parent byte 100
  // + 45.
  window.Seek(-5, 1);
  EXPECT_EQ(5, window.Read(buffer.data(), 100));
  EXPECT_EQ(data[145], buffer[0]);
  window.Seek(1000, 1);
  EXPECT_EQ(50, window.Tell());
}

TEST(EngineInFile, RefusesWindowsBeyondTheParent) {
  std::string data = Counting(1000);
  CMemoryFile parent(&data[0], 1000);
  try {
    // Only 900 bytes follow offset 100. An explicit size that does not fit is refused, not
    // shortened.
    CInFile window(parent, 100, 950);
    FAIL() << "no error";
  } catch (const CException& e) {
    EXPECT_STREQ("CInFile : Requested size is invalid (900 < 950)", e.GetMessage());
  }
  // The start is checked too: beyond the end it fails even with -1 for the rest, and a negative
  // one fails as well.
  EXPECT_THROW(CInFile(parent, 1200, -1), CException);
  EXPECT_THROW(CInFile(parent, -1, 10), CException);
}

TEST(EngineMemoryFile, CapacityFollowsTheGrowthRule) {
  // A buffer created with a size is rounded up to a multiple of 16.
  EXPECT_EQ(32, CMemoryFile(17).GetCapacity());
  EXPECT_EQ(16, CMemoryFile(16).GetCapacity());
  EXPECT_EQ(16, CMemoryFile(1).GetCapacity());

  CMemoryFile grown;
  char byte = 'x';
  EXPECT_EQ(1, grown.Write(&byte, 1));
  // An empty file starts with 128 at its first write. For 301 bytes it then has 512, four times
  // that.
  EXPECT_EQ(128, grown.GetCapacity());
  std::string block(300, 'y');
  grown.Write(&block[0], 300);
  EXPECT_EQ(512, grown.GetCapacity());
  EXPECT_EQ(301, grown.GetSize());
  grown.Compact();
  EXPECT_EQ(301, grown.GetCapacity());
  grown.ExpandBuffer(1000);
  // Compact left exactly 301, and 4 * 301 = 1204 covers the 1000 asked for.
  EXPECT_EQ(1204, grown.GetCapacity());
  grown.Free();
  EXPECT_EQ(0, grown.GetSize());
  EXPECT_EQ(nullptr, grown.GetData());
}

TEST(EngineMemoryFile, ReadsOutsideTheDataGiveNothing) {
  std::string data = "0123456789";
  CMemoryFile file(&data[0], 10);
  char buffer[16];
  // Unlike a CInFile window, this position may lie past the end or before the start; reads there
  // return 0.
  EXPECT_EQ(20, file.Seek(20, 0));
  EXPECT_EQ(0, file.Read(buffer, 4));
  file.Seek(-30, 1);
  EXPECT_EQ(-10, file.Tell());
  EXPECT_EQ(0, file.Read(buffer, 4));
  file.Seek(8, 0);
  EXPECT_EQ(2, file.Read(buffer, 16));
  // Seeking beyond the end from origin 2 stops at 10, and the unknown origin 7 leaves the position
  // there.
  EXPECT_EQ(10, file.Seek(3, 2));
  EXPECT_EQ(10, file.Seek(3, 7));
}

// The file starts on the caller's memory, so a write has to move to a buffer of its own first.
// Three bytes at position 2 make 5, more than the caller's 4 could hold.
TEST(EngineMemoryFile, WritingLeavesCallerMemoryAlone) {
  std::string data = "abcd";
  CMemoryFile file(&data[0], 4);
  file.Seek(2, 0);
  char text[] = "XYZ";
  EXPECT_EQ(3, file.Write(text, 3));
  EXPECT_EQ("abcd", data);
  EXPECT_EQ(5, file.GetSize());
  EXPECT_EQ(0, std::memcmp("abXYZ", file.GetData(), 5));
}

TEST(EngineMemoryFile, WritingPastTheEndZeroesTheGap) {
  CMemoryFile file;
  char a = 'a', b = 'b';
  file.Write(&a, 1);
  // Seeking alone does not grow the file; the write at 4 does, and bytes 1 to 3 must read as zero
  // instead of stale memory.
  file.Seek(4, 0);
  EXPECT_EQ(1, file.Write(&b, 1));
  EXPECT_EQ(5, file.GetSize());
  EXPECT_EQ(0, std::memcmp("a\0\0\0b", file.GetData(), 5));
}

TEST(EngineMemoryFile, CopiesFromASourceOnlyWhatItHolds) {
  std::string data = Counting(100);
  CMemoryFile source(&data[0], 100);
  source.Seek(90, 0);
  // Copies from the source's current position, so 100 - 90 = 10 bytes remain, and the huge request
  // does not decide the size.
  CMemoryFile copy(&source, 1 << 30);
  EXPECT_EQ(10, copy.GetSize());
  EXPECT_EQ(data[90], static_cast<char>(copy.GetData()[0]));
  CMemoryFile none(&source, 0);
  EXPECT_EQ(0, none.GetSize());
}

TEST(EngineFile, OpensThroughTheFileManager) {
  mwtest::TempDir dir;
  // A path well beyond 255 characters, in folders of legal length.
  std::string longName = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(60, 'c');
  // The two folders and the slash between them take 120 + 1 + 120 = 241 characters; the rest is
  // the file name.
  std::filesystem::create_directories(dir.File(longName.substr(0, 241)));
  mwtest::WriteFile(dir.File("effect.kiln"), "kiln-data");
  mwtest::WriteFile(dir.File(longName), "long");

  Engine::CFileManager& manager = Engine::CFileManager::GetSingleton();
  // The manager is shared by the whole process, so the local path is cleared here and again at the
  // end.
  manager.SetLocalPath("");
  struct Case {
    std::string name;
    std::string content;
  } cases[] = {{dir.Path() + "\\effect.kiln", "kiln-data"}, {dir.File(longName), "long"}};
  for (const Case& c : cases) {
    Engine::CFile file;
    ASSERT_TRUE(file.Open(c.name.c_str())) << c.name;
    // The first name has a backslash: it must open all the same, yet be reported just as it was
    // given.
    EXPECT_EQ(c.name, file.GetFileName().GetString());
    EXPECT_EQ(static_cast<long>(c.content.size()), file.GetSize());
    std::string back(c.content.size(), 0);
    // Asks for more than the buffer holds; the read ends with the file, whose size the buffer
    // matches.
    EXPECT_EQ(static_cast<long>(back.size()), file.Read(&back[0], 100));
    EXPECT_EQ(c.content, back);
    char byte = 0;
    EXPECT_EQ(0, file.Write(&byte, 1));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetFileName().IsEmpty());
  }

  manager.SetLocalPath(dir.Path().c_str());
  Engine::CFile relative;
  EXPECT_TRUE(relative.Open("effect.kiln"));
  manager.SetLocalPath("");
}

TEST(EngineFile, FailuresAreReported) {
  mwtest::TempDir dir;
  std::string missing = dir.File("missing.kiln");
  Engine::CFile file;
  EXPECT_FALSE(file.Open(missing.c_str()));
  EXPECT_FALSE(file.IsOpen());
  try {
    // Where Open answers false, OpenSafe throws, and the message carries the full path.
    file.OpenSafe(missing.c_str());
    FAIL() << "no error";
  } catch (const CException& e) {
    EXPECT_EQ("CFileManager::CFile::Open(...) : FAILED : Can't open file '" + missing + "'", e.GetMessage());
  }
}

TEST(EngineFile, PakSlicesReadTheirStretch) {
  std::string data = Counting(64);
  CMemoryFile pack(&data[0], 64);
  Engine::CFile slice;
  slice.SetPakFile(&pack, 10, 20, true);
  EXPECT_EQ(20, slice.GetSize());
  char buffer[64];
  EXPECT_EQ(20, slice.Read(buffer, 64));
  EXPECT_EQ(data[10], buffer[0]);
  // Skip counts from the current position within the slice: 20 - 5 = 15, not an offset in the
  // pack.
  slice.Skip(-5);
  EXPECT_EQ(15, slice.Tell());

  mwtest::TempDir dir;
  mwtest::WriteFile(dir.File("pack"), data);
  FILE* stream = std::fopen(dir.File("pack").c_str(), "rb");
  ASSERT_NE(nullptr, stream);
  Engine::CFile stdioSlice;
  // The same rule over a stdio stream: -1 takes the last 64 - 60 = 4 bytes.
  stdioSlice.SetPakFile(stream, 60, -1, false);
  EXPECT_EQ(4, stdioSlice.Read(buffer, 64));
  EXPECT_EQ(data[60], buffer[0]);
}

// The statement runs in a child process that has to die, with the failed condition in its error
// output. This needs a build in which the assertions are active.
TEST(EngineFileDeathTest, MisuseIsAFailedAssertion) {
  EXPECT_DEATH(
      {
        Engine::CFile file;
        file.Tell();
      },
      "m_pInFile != NULL");
}
