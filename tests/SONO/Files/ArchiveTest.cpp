/*
 * Writes SNO archives and plain files into a temporary folder and reads them back through
 * cSnoFile, cFileReader and cPersist. An archive turns its directory into entries, a member's name
 * is hashed to find its entry, and CreateReader hands out a reader that the caller owns. cPersist
 * puts a whole folder on top of this: it asks its archives first and falls back to loose files.
 * Its folder and archive list are shared by the process, so the fixture resets them after each
 * test. Calls return 0 on success, and 2 is the status checked here for things that cannot be
 * found or opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Hash.h"
#include "Persist.h"
#include "SONO/Support/SonoFixtures.h"
#include "SnoFile.h"
#include "SnoReader.h"
#include "Support/NotRegularFiles.h"
#include "Support/TestSupport.h"
#include "Variant.h"

namespace {

using Loom::Hash;

// Reads from the current position until a read delivers nothing, without opening the reader
// itself. The small default chunk forces many reads: the 12 bytes of "first member" take four
// reads of 3 and a fifth that returns 0. The guard ends the loop should a reader never run dry.
std::string ReadAll(Loom::cIReader& reader, uint32_t chunk = 3) {
  std::string out;
  char buffer[64];
  for (int guard = 0; guard < 100000; ++guard) {
    uint32_t got = 0;
    EXPECT_EQ(reader.Read(buffer, std::min<uint32_t>(chunk, sizeof buffer), got), 0);
    if (got == 0)
      break;
    out.append(buffer, got);
  }
  return out;
}

class Archive : public testing::Test {
protected:
  // Runs before the fixture's members are destroyed, so cPersist lets go of its archives while the
  // temporary folder still exists.
  void TearDown() override {
    Loom::cPersist::Shutdown();
    Loom::cPersist::SetDataFolder(nullptr);
  }
  mwtest::TempDir dir;
};

TEST_F(Archive, MembersReadBackAtTheirOwnLength) {
  const std::string path = dir.File("Two.SNO");
  mwtest::WriteFile(path, sonotest::BuildSno({{Hash("a.ogg"), "first member"}, {Hash("b.ogg"), "second"}}));
  Loom::cSnoFile archive{Loom::cString(path)};
  EXPECT_EQ(archive.Entries().size(), 2u);

  Loom::cIReader* raw = nullptr;
  ASSERT_EQ(archive.CreateReader(Hash("a.ogg"), &raw), 0);
  std::unique_ptr<Loom::cIReader> first(raw);
  // Another face of the same object, valid as long as first lives and not to be deleted
  // separately.
  auto* seek = dynamic_cast<Loom::cISeek*>(first.get());
  uint32_t length = 0;
  EXPECT_EQ(seek->GetDataLength(length), 0);
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(first->OpenReader(), 0);
  EXPECT_EQ(ReadAll(*first), "first member");

  ASSERT_EQ(archive.CreateReader(Hash("b.ogg"), &raw), 0);
  std::unique_ptr<Loom::cIReader> second(raw);
  // Interleaved reads of two members of one archive.
  char c = 0;
  uint32_t got = 0;
  // The first reader stood at its end, and opening it again takes it back to its first byte. The
  // second is read without being opened. Each must keep its own position in the shared archive.
  first->OpenReader();
  second->Read(&c, 1, got);
  EXPECT_EQ(c, 's');
  first->Read(&c, 1, got);
  EXPECT_EQ(c, 'f');
  EXPECT_EQ(ReadAll(*second), "econd");

  uint32_t where = 0;
  // A seek past the end succeeds and stops at the length, 12. The read after it also returns 0
  // with no bytes, so the end of data is no error.
  EXPECT_EQ(seek->Seek(1000, &where), 0);
  EXPECT_EQ(where, 12u);
  EXPECT_EQ(first->Read(&c, 1, got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(seek->Seek(6, &where), 0);
  EXPECT_EQ(ReadAll(*first), "member");

  EXPECT_EQ(archive.CreateReader(Hash("missing"), &raw), 2);
}

TEST_F(Archive, DamagedArchivesAreCheckedAgainstTheFileSize) {
  std::string good = sonotest::BuildSno({{Hash("a"), "aaaa"}, {Hash("b"), "bbbb"}});
  struct Case {
    const char* name;
    std::string bytes;
    size_t entries;
  };
  std::string hugeCount = good;
  sonotest::PutU32(hugeCount, 12, 0xFFFFFFFFu);
  std::string pastEnd = good;
  sonotest::PutU32(pastEnd, 32 + 12, 0xFFFFFFF0u); // first member's offset
  std::string longMember = good;
  // The header takes 32 bytes and each directory entry 16, with the length 8 bytes into the entry:
  // the second length is at byte 56. The data "bbbb" ends the file, so a length of 5 reaches past
  // it.
  sonotest::PutU32(longMember, 32 + 16 + 8, 5); // second member one byte too long
  // Damage to the header or directory costs all entries, while a bad offset or length costs just
  // the entry that has it. The complete directory ends at byte 32 + 2 * 16 = 64, so a cut at 40
  // leaves half of the first entry.
  Case cases[] = {
      {"empty", "", 0},
      {"short header", good.substr(0, 20), 0},
      {"cut directory", good.substr(0, 40), 0},
      {"huge count", hugeCount, 0},
      {"offset past the end", pastEnd, 1},
      {"member past the end", longMember, 1},
      {"intact", good, 2},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("bad.SNO");
    mwtest::WriteFile(path, c.bytes);
    Loom::cSnoFile archive{Loom::cString(path)};
    EXPECT_EQ(archive.Entries().size(), c.entries) << c.name;
    // Widened before adding, because a 32-bit sum could wrap and look valid: 0xFFFFFFF0 + 0x20
    // would give 0x10.
    for (const auto& entry : archive.Entries())
      EXPECT_LE(uint64_t(entry.mOffset) + entry.mLength, c.bytes.size()) << c.name;
  }
  Loom::cSnoFile missing{Loom::cString(dir.File("none.SNO"))};
  EXPECT_TRUE(missing.Entries().empty());
  Loom::cIReader* raw = nullptr;
  EXPECT_EQ(missing.CreateReader(Hash("a"), &raw), 2);
}

TEST_F(Archive, DataFolderListingAndPriority) {
  mwtest::WriteFile(dir.File("A.SNO"), sonotest::BuildSno({{Hash("shared.txt"), "from A"}}));
  mwtest::WriteFile(dir.File("B.SNO"),
                    sonotest::BuildSno({{Hash("shared.txt"), "from B"}, {Hash("b.txt"), "bee"}}));
  mwtest::WriteFile(dir.File(".hidden.SNO"), sonotest::BuildSno({{Hash("hidden.txt"), "hidden"}}));
  mwtest::WriteFile(dir.File("lower.sno"), sonotest::BuildSno({{Hash("lower.txt"), "lower"}}));
  mwtest::WriteFile(dir.File("loose.txt"), "loose file");

  ASSERT_EQ(Loom::cPersist::Init(dir.Path().c_str()), 0);
  EXPECT_EQ(Loom::cPersist::DataFolder().str(), dir.Path() + "/");
  ASSERT_EQ(Loom::cPersist::Archives().size(), 2u); // neither the dot file nor the lower-case one

  // Creating the reader must succeed even for a name found nowhere. A missing resource shows up
  // when the reader is opened, which gives "<closed>" and the status 2 expected for hidden.txt.
  auto readResource = [](const char* name, int* openStatus = nullptr) {
    Loom::cIReader* raw = nullptr;
    EXPECT_EQ(Loom::cPersist::CreateReader(Loom::tVariant(name), &raw), 0) << name;
    std::unique_ptr<Loom::cIReader> reader(raw);
    if (!reader)
      return std::string("<none>");
    int status = reader->OpenReader();
    if (openStatus)
      *openStatus = status;
    return status == 0 ? ReadAll(*reader, 64) : std::string("<closed>");
  };
  std::string shared = readResource("shared.txt");
  // Either archive may be listed first, so both texts are accepted here, and the result is then
  // compared with the first archive's own copy.
  EXPECT_TRUE(shared == "from A" || shared == "from B");
  // The archive listed first wins.
  Loom::cIReader* raw = nullptr;
  ASSERT_EQ(Loom::cPersist::Archives()[0]->CreateReader(Hash("shared.txt"), &raw), 0);
  std::unique_ptr<Loom::cIReader> direct(raw);
  direct->OpenReader();
  EXPECT_EQ(ReadAll(*direct), shared);

  EXPECT_EQ(readResource("b.txt"), "bee");
  EXPECT_EQ(readResource("loose.txt"), "loose file");
  int status = 0;
  EXPECT_EQ(readResource("hidden.txt", &status), "<closed>");
  EXPECT_EQ(status, 2);
}

// A sound bank that is no regular file is not opened, at once: a FIFO is
// never waited on; the bank beside it serves.
TEST_F(Archive, ABankThatIsNoRegularFileIsSkippedAtOnce) {
  mwtest::WriteFile(dir.File("A.SNO"), sonotest::BuildSno({{Hash("a.txt"), "from A"}}));
  for (const mwtest::NotRegularKind& kind : mwtest::c_NotRegularKinds) {
    SCOPED_TRACE(kind.name);
    const std::string bank = dir.File("B.SNO");
    mwtest::MakeNotRegular(kind.kind, bank);
    int status = -1;
    EXPECT_FALSE(mwtest::RanReleasingFifo(bank, [&] { status = Loom::cPersist::Init(dir.Path().c_str()); }))
        << "the bank's open waited for a writer";
    EXPECT_EQ(status, 0);
    // The bank that was skipped still has its place in the list, but with no entries, so the
    // entries add up to 1 + 0. The count stays 2 in each round because a new Init replaces the
    // previous list.
    ASSERT_EQ(Loom::cPersist::Archives().size(), 2u);
    EXPECT_EQ(Loom::cPersist::Archives()[0]->Entries().size() +
                  Loom::cPersist::Archives()[1]->Entries().size(),
              1u);
    Loom::cIReader* raw = nullptr;
    ASSERT_EQ(Loom::cPersist::CreateReader(Loom::tVariant("a.txt"), &raw), 0);
    std::unique_ptr<Loom::cIReader> reader(raw);
    ASSERT_EQ(reader->OpenReader(), 0);
    EXPECT_EQ(ReadAll(*reader), "from A");
    EXPECT_TRUE(mwtest::IsStill(kind.kind, bank));
    std::filesystem::remove(bank);
  }
}

TEST_F(Archive, LooseFallbackStaysInsideTheDataFolder) {
  mwtest::WriteFile(dir.File("inside.txt"), "ok");
  Loom::cPersist::SetDataFolder((dir.Path() + "/").c_str());
  EXPECT_EQ(Loom::cPersist::DataFolder().str(), dir.Path() + "/");
  // Absolute paths, parent steps, backslash forms and the empty name are all refused with 2. That
  // includes a\..\b, which would end up inside the folder again.
  for (const char* name : {"/etc/passwd", "../secret", "a/../../secret", "..", "a\\..\\b", "\\abs", ""}) {
    // A non-null start value proves that a refused call itself sets the pointer to null.
    Loom::cIReader* raw = reinterpret_cast<Loom::cIReader*>(1);
    EXPECT_EQ(Loom::cPersist::CreateReader(Loom::tVariant(name), &raw), 2) << name;
    EXPECT_EQ(raw, nullptr) << name;
  }
  Loom::cIReader* raw = nullptr;
  ASSERT_EQ(Loom::cPersist::CreateReader(Loom::tVariant("inside.txt"), &raw), 0);
  std::unique_ptr<Loom::cIReader> reader(raw);
  EXPECT_EQ(reader->OpenReader(), 0);
  EXPECT_EQ(ReadAll(*reader), "ok");
  // No such file exists. Only the name is judged here, since the file would be opened later by
  // OpenReader.
  ASSERT_EQ(Loom::cPersist::CreateReader(Loom::tVariant("..dots..txt"), &raw),
            0); // dots inside a name are fine
  delete raw;
}

TEST_F(Archive, FolderSeparatorsAndMissingFolder) {
  Loom::cPersist::SetDataFolder("C:\\data\\");
  EXPECT_EQ(Loom::cPersist::DataFolder().str(), "C:\\data\\");
  EXPECT_TRUE(Loom::cPersist::Archives().empty());
  Loom::cPersist::SetDataFolder(nullptr);
  EXPECT_TRUE(Loom::cPersist::DataFolder().empty());
}

TEST_F(Archive, FileReaderBasics) {
  mwtest::WriteFile(dir.File("f.bin"), "0123456789");
  Loom::cFileReader reader(Loom::cString(dir.File("f.bin")), Loom::cString("rb"));
  char c;
  uint32_t got = 9;
  EXPECT_EQ(reader.Read(&c, 1, got), 2);
  EXPECT_EQ(reader.Seek(3, nullptr), 2);
  ASSERT_EQ(reader.OpenReader(), 0);
  uint32_t where = 0;
  EXPECT_EQ(reader.Seek(4, &where), 0);
  EXPECT_EQ(where, 4u);
  EXPECT_EQ(ReadAll(reader), "456789");
  EXPECT_EQ(reader.Seek(0xFFFFFFFFu, &where), 0);
  EXPECT_EQ(where, 10u);
  uint32_t length = 0;
  EXPECT_EQ(reader.GetDataLength(length), 3);
  Loom::cFileReader missing(Loom::cString(dir.File("nope")), Loom::cString("rb"));
  EXPECT_EQ(missing.OpenReader(), 2);
}

} // namespace
