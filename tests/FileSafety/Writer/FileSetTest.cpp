// Files read as one are put in place together: a failure before the first
// rename replaces none of them, and a kill at any moment leaves the old set
// or, once the next run has finished what the kill left, the new one.
#include "Support/StopAtFileOperation.h"
#include "WriterFixture.h"

#include <FileSafety/FileSet.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/stat.h>

namespace {

using filesafety::FileSet;
using filesafety::Links;
using writertest::Entries;

// A picture in a folder of its own, another beside the list that names both
// and goes in last.
struct Fixture {
  mwtest::TempDir dir;
  std::vector<std::string> paths{dir.File("gfx/atlas000.png"), dir.File("atlas001.png"),
                                 dir.File("quads.xml")};

  Fixture() { mkdir(dir.File("gfx").c_str(), 0700); }

  std::vector<std::string> Version(const std::string& name) const {
    return {name + " first atlas " + std::string(5000, 'a'), name + " second atlas", name + " catalogue"};
  }
  void Put(const std::vector<std::string>& version) const {
    for (std::size_t i = 0; i < paths.size(); ++i)
      mwtest::WriteFile(paths[i], version[i]);
  }
  std::vector<std::string> Read() const {
    std::vector<std::string> version;
    for (const std::string& path : paths) {
      struct stat status {};
      const bool file = lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
      version.push_back(file ? mwtest::ReadFile(path) : "(no file)");
    }
    return version;
  }
  FileSet Set(const std::vector<std::string>& version) const {
    FileSet set;
    for (std::size_t i = 0; i < paths.size(); ++i)
      set.Add(paths[i], version[i]);
    return set;
  }
  // Only the set's own files are in its folders.
  bool Clean() const {
    return Entries(dir.Path()) == std::set<std::string>{"gfx", "atlas001.png", "quads.xml"} &&
           Entries(dir.File("gfx")) == std::set<std::string>{"atlas000.png"};
  }
};

// A kill before each call that changes the disk, in turn: what it leaves is
// the old set, the new set, or a list of renames; the next run finishes that
// list, and the set is then old or new whole. A further commit leaves the
// new set and no temporary.
TEST(FileSetTest, AKillAtAnyMomentLeavesTheOldSetOrTheNew) {
  Fixture fixture;
  const std::vector<std::string> before = fixture.Version("old"), after = fixture.Version("new");
  const std::string journal = FileSet::JournalOf(fixture.paths.back());
  long calls = 0;
  std::set<std::string> seen;
  for (long call = 1; call < 100; ++call) {
    SCOPED_TRACE("killed before call " + std::to_string(call));
    fixture.Put(before);
    const int status = writertest::InChild([&] {
      const mwtest::StopAtFileOperation stop(call, SIGKILL);
      if (fixture.Set(after).Commit(Links::e_Refuse).error != 0)
        _exit(3);
    });
    if (WIFEXITED(status)) {
      ASSERT_EQ(0, WEXITSTATUS(status));
      calls = call - 1;
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> left = fixture.Read();
    EXPECT_TRUE(left == before || left == after || mwtest::FileExists(journal));
    seen.insert(left == before ? "old" : left == after ? "new" : "mixed");
    ASSERT_EQ(0, FileSet::Finish(fixture.paths.back()).error);
    const std::vector<std::string> finished = fixture.Read();
    EXPECT_TRUE(finished == before || finished == after)
        << finished[0].substr(0, 3) << finished[1] << finished[2];
    EXPECT_FALSE(mwtest::FileExists(journal));
    ASSERT_EQ(0, fixture.Set(after).Commit(Links::e_Refuse).error);
    EXPECT_EQ(after, fixture.Read());
    EXPECT_TRUE(fixture.Clean());
  }
  EXPECT_GE(calls, 15) << "the commit made fewer calls than three files need";
  EXPECT_EQ((std::set<std::string>{"old", "new", "mixed"}), seen);
}

// Any target that cannot be written, or any write that fails, stops the set
// before the first rename: every file keeps its bytes, no temporary stays.
TEST(FileSetTest, AFailureBeforeTheRenamesReplacesNone) {
  const struct {
    const char* what;
    int error;
    void (*spoil)(const std::string& catalogue);
    long failingCall; // 0: none
  } cases[] = {
      {"a FIFO at the last file", filesafety::e_ThereNotRegular,
       [](const std::string& path) {
         unlink(path.c_str());
         mkfifo(path.c_str(), 0600);
       },
       0},
      {"a folder at the last file", filesafety::e_ThereNotRegular,
       [](const std::string& path) {
         unlink(path.c_str());
         mkdir(path.c_str(), 0700);
       },
       0},
      {"a link at the last file", filesafety::e_SymbolicLink,
       [](const std::string& path) {
         unlink(path.c_str());
         ASSERT_EQ(0, symlink("atlas001.png", path.c_str()));
       },
       0},
      {"the write of the second file fails", ENOSPC, nullptr, 5},
      {"the sync of the last file fails", ENOSPC, nullptr, 9},
      {"a folder cannot be synced", ENOSPC, nullptr, 10},
      {"the list of renames cannot be made", ENOSPC, nullptr, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fixture;
    const std::vector<std::string> before = fixture.Version("old");
    fixture.Put(before);
    if (c.spoil)
      c.spoil(fixture.paths.back());
    const std::vector<std::string> spoilt = fixture.Read();
    const std::set<std::string> entries = Entries(fixture.dir.Path());
    FileSet::Failure failure;
    {
      const mwtest::StopAtFileOperation failing(c.failingCall ? c.failingCall : 1000, 0, ENOSPC);
      failure = fixture.Set(fixture.Version("new")).Commit(Links::e_Refuse);
    }
    EXPECT_EQ(c.error, failure.error);
    EXPECT_EQ(spoilt, fixture.Read());
    EXPECT_EQ(entries, Entries(fixture.dir.Path()));
    EXPECT_EQ(std::set<std::string>{"atlas000.png"}, Entries(fixture.dir.File("gfx")));
  }
}

} // namespace
