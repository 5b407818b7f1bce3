// The one writer of the framework and the tools: a target of the wrong kind
// is refused and kept, a replaced file keeps its mode, and no failure, stop
// or kill leaves a temporary behind for good.
#include "Support/NotRegularFiles.h"
#include "Support/OutputPlaces.h"
#include "Support/StopAtFileOperation.h"
#include "WriterFixture.h"

#include <FileSafety/AtomicWrite.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using filesafety::Links;
using filesafety::Stage;
using filesafety::WriteAtomically;
using writertest::Entries;

using mwtest::OutputPlace;

// A target that is no regular file is refused at once, never opened, and
// stays what it was, with no temporary beside it; a link is refused where
// links are, and replaced by the file where they are not (its target kept).
TEST(SafeWriterTest, RefusesATargetThatIsNoRegularFileAndLeavesIt) {
  for (const Links links : {Links::e_Refuse, Links::e_Replace}) {
    for (const OutputPlace place : mwtest::c_OutputPlaces) {
      SCOPED_TRACE(std::string(mwtest::Describe(place)) +
                   (links == Links::e_Refuse ? ", links refused" : ", links replaced"));
      mwtest::TempDir dir;
      const std::string target = dir.File("out.dat");
      mwtest::PutOutputPlace(place, target);
      const std::set<std::string> before = Entries(dir.Path());
      filesafety::Written written;
      EXPECT_FALSE(mwtest::RanReleasingFifo(target, [&] {
        written = WriteAtomically(target, "new", 3, links);
      })) << "the write waited on the FIFO";
      if (place == OutputPlace::Link && links == Links::e_Replace) {
        EXPECT_EQ(0, written.error);
        EXPECT_EQ(mode_t(S_IFREG), mwtest::TypeAt(target));
        EXPECT_EQ("new", mwtest::ReadFile(target));
        EXPECT_EQ("linked", mwtest::ReadFile(target + ".linked"));
        continue;
      }
      EXPECT_EQ(place == OutputPlace::Link ? filesafety::e_SymbolicLink : filesafety::e_ThereNotRegular,
                written.error);
      EXPECT_EQ(Stage::e_Target, written.stage);
      EXPECT_EQ(mwtest::TypeOf(place), mwtest::TypeAt(target));
      EXPECT_EQ(before, Entries(dir.Path()));
      if (place == OutputPlace::Link) {
        EXPECT_EQ("linked", mwtest::ReadFile(target + ".linked"));
      }
    }
  }
  EXPECT_EQ("it is there and is not a regular file", filesafety::Words(filesafety::e_ThereNotRegular));
  EXPECT_EQ("it is a symbolic link", filesafety::Words(filesafety::e_SymbolicLink));
}

// A new file gets 0644 less the umask; a replaced one keeps the mode its
// owner gave it.
TEST(SafeWriterTest, AReplacedFileKeepsItsMode) {
  mwtest::TempDir dir;
  const auto modeOf = [](const std::string& path) {
    struct stat status {};
    EXPECT_EQ(0, stat(path.c_str(), &status)) << path;
    return status.st_mode & 07777;
  };
  const mode_t previous = umask(022);
  const std::string target = dir.File("effect.kiln");
  ASSERT_EQ(0, WriteAtomically(target, "first", 5, Links::e_Refuse).error);
  EXPECT_EQ(0644u, modeOf(target));
  for (const mode_t mode : {0600u, 0751u, 0400u}) {
    ASSERT_EQ(0, chmod(target.c_str(), mode));
    const std::string bytes = "bytes " + std::to_string(mode);
    ASSERT_EQ(0, WriteAtomically(target, bytes.data(), bytes.size(), Links::e_Refuse).error);
    EXPECT_EQ(bytes, mwtest::ReadFile(target));
    EXPECT_EQ(mode, modeOf(target));
  }
  umask(027);
  ASSERT_EQ(0, WriteAtomically(dir.File("private"), "p", 1, Links::e_Refuse).error);
  EXPECT_EQ(0640u, modeOf(dir.File("private")));
  umask(previous);
}

// A call that fails at any step before the rename leaves the old target and
// nothing else; one that fails after it (the folder's sync) has put the new
// bytes in place, and says so.
TEST(SafeWriterTest, AFailedWriteLeavesTheOldTargetAndNoTemporary) {
  const struct {
    long call; // of: new temporary, write, sync, rename, folder sync
    Stage stage;
    const char* left;
  } cases[] = {
      {1, Stage::e_Folder, "old"}, {2, Stage::e_Write, "old"},    {3, Stage::e_Write, "old"},
      {4, Stage::e_Write, "old"},  {5, Stage::e_InPlace, "new!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("call " + std::to_string(c.call));
    mwtest::TempDir dir;
    const std::string target = dir.File("out.pak");
    mwtest::WriteFile(target, "old");
    filesafety::Written written;
    {
      const mwtest::StopAtFileOperation failing(c.call, 0, ENOSPC);
      written = WriteAtomically(target, "new!", 4, Links::e_Refuse);
    }
    EXPECT_EQ(ENOSPC, written.error);
    EXPECT_EQ(c.stage, written.stage);
    EXPECT_EQ(c.left, mwtest::ReadFile(target));
    EXPECT_EQ(std::set<std::string>{"out.pak"}, Entries(dir.Path()));
  }
}

// The writer's temporaries have names of their own; the next write of a
// target removes those a killed write of it left, and nothing else.
TEST(SafeWriterTest, TheNextWriteOfATargetRemovesTheTemporariesAKillLeft) {
  const struct {
    const char* name;
    bool temporary;
  } names[] = {
      {".out.pak.tmp-AbC123", true},
      {".out.pak.tmp-set", true},
      {"..out.pak.tmp-set.tmp-zz09ZZ", true},
      {"out.pak.tmp-AbC123", false},
      {".out.pak.tmp-AbC12", false},
      {".out.pak.tmp-AbC1234", false},
      {".out.pak.tmp-AbC.23", false},
      {"out.pak", false},
      {".tmp-AbC123", false},
      {".out.pak.AbC123", false},
      {".hidden", false},
  };
  for (const auto& n : names)
    EXPECT_EQ(n.temporary, filesafety::IsTemporaryName(n.name)) << n.name;

  mwtest::TempDir dir;
  for (const char* name : {".out.pak.tmp-AbC123", ".out.pak.tmp-zz09ZZ", ".other.pak.tmp-AbC123", "keep.txt"})
    mwtest::WriteFile(dir.File(name), "left");
  ASSERT_EQ(0, WriteAtomically(dir.File("out.pak"), "new", 3, Links::e_Refuse).error);
  EXPECT_EQ((std::set<std::string>{".other.pak.tmp-AbC123", "keep.txt", "out.pak"}), Entries(dir.Path()));
  // Bytes already there are kept as they are; the stale temporaries go all the same.
  mwtest::WriteFile(dir.File(".out.pak.tmp-AbC123"), "left");
  ASSERT_EQ(0, WriteAtomically(dir.File("out.pak"), "new", 3, Links::e_Refuse).error);
  EXPECT_EQ((std::set<std::string>{".other.pak.tmp-AbC123", "keep.txt", "out.pak"}), Entries(dir.Path()));
}

// A program that asked for it removes the temporary it is writing when
// Ctrl-C, SIGTERM or a closed terminal stops it, and then ends by that
// signal; the old target stays.
TEST(SafeWriterTest, AStopRemovesTheTemporaryBeingWritten) {
  const std::string big(1 << 20, 'n');
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const long call : {2, 3, 4}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " before call " + std::to_string(call));
      mwtest::TempDir dir;
      const std::string target = dir.File("out.SNO");
      mwtest::WriteFile(target, "old");
      const int status = writertest::InChild([&] {
        filesafety::RemoveTemporariesOnStop();
        const mwtest::StopAtFileOperation stop(call, signal);
        WriteAtomically(target, big.data(), big.size(), Links::e_Refuse);
      });
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ("old", mwtest::ReadFile(target));
      EXPECT_EQ(std::set<std::string>{"out.SNO"}, Entries(dir.Path()));
    }
  }
}

} // namespace
