#include "StreamTestSupport.h"
#include "Support/NotRegularFiles.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/FileSystem.h>

#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using streamtest::ErrorOf;

namespace {

// Generation g is a file of SizeOf(g) bytes, all g: a torn file shows.
std::size_t SizeOf(unsigned generation) {
  return (4u << 20) + generation * 4099u;
}

std::string Generation(unsigned generation) {
  return std::string(SizeOf(generation), static_cast<char>(generation));
}

int CountEntries(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  int count = 0;
  for (int i = 0; i < 1000 && readdir(d); ++i)
    ++count;
  closedir(d);
  return count - 2;
}

TEST(AtomicWriteTest, ReplacesTheWholeFile) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  const std::wstring target = dir.WPath() + L"/save.xml";
  fs.WriteFileAtomically(target, "first", 5);
  fs.WriteFileAtomically(target, "second!", 7);
  EXPECT_EQ(mwtest::ReadFile(dir.File("save.xml")), "second!");
  fs.WriteFileAtomically(target, nullptr, 0);
  EXPECT_EQ(mwtest::ReadFile(dir.File("save.xml")), "");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(AtomicWriteTest, SavedFilesFollowTheUmaskAndKeepARestrictedMode) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  const auto modeOf = [&](const char* name) {
    struct stat status {};
    EXPECT_EQ(stat(dir.File(name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  };
  const mode_t old = umask(027);
  fs.WriteFileAtomically(dir.WPath() + L"/masked.xml", "x", 1);
  umask(022);
  fs.WriteFileAtomically(dir.WPath() + L"/new.xml", "x", 1);
  umask(old);
  EXPECT_EQ(modeOf("masked.xml"), 0640u);
  EXPECT_EQ(modeOf("new.xml"), 0644u);

  // A file the user restricted keeps its mode when it is saved again.
  ASSERT_EQ(chmod(dir.File("new.xml").c_str(), 0600), 0);
  fs.WriteFileAtomically(dir.WPath() + L"/new.xml", "yy", 2);
  EXPECT_EQ(modeOf("new.xml"), 0600u);
  EXPECT_EQ(mwtest::ReadFile(dir.File("new.xml")), "yy");
}

TEST(AtomicWriteTest, FailureLeavesTargetAndNoTemporary) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  // No file can be made in a folder that is not there: the folder is named.
  const std::wstring missing = dir.WPath() + L"/no/such/file";
  EXPECT_EQ(ErrorOf([&] { fs.WriteFileAtomically(missing, "x", 1); }),
            L"Error writing file \"file\" in the folder \"" + dir.WPath() +
                L"/no/such\". No such file or directory.");

  // A folder in the way: the rename fails after the data was written.
  fs.CreateDirectory(dir.WPath() + L"/taken/inner");
  const std::wstring taken = dir.WPath() + L"/taken";
  EXPECT_NE(ErrorOf([&] {
              fs.WriteFileAtomically(taken, "data", 4);
            }).find(L"Error writing file \"" + taken + L"\". "),
            std::wstring::npos);
  EXPECT_TRUE(fs.IsDirectory(taken + L"/inner"));
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

// A FIFO or a folder at the target is refused at once, never opened or
// replaced, and no temporary stays (a package written over a FIFO waited for
// a writer for ever).
TEST(AtomicWriteTest, RefusesATargetThatIsNoRegularFileAtOnce) {
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  for (const mwtest::NotRegular kind : {mwtest::NotRegular::Fifo, mwtest::NotRegular::Folder}) {
    mwtest::TempDir dir;
    const std::string target = dir.File("out.pak");
    mwtest::MakeNotRegular(kind, target);
    std::wstring error;
    EXPECT_FALSE(mwtest::RanReleasingFifo(target, [&] {
      error = ErrorOf([&] { fs.WriteFileAtomically(dir.WPath() + L"/out.pak", "package", 7); });
    })) << "the write waited for a reader";
    EXPECT_EQ(L"Error writing file \"" + dir.WPath() + L"/out.pak\". It is there and is not a regular file.",
              error);
    EXPECT_TRUE(mwtest::IsStill(kind, target));
    EXPECT_EQ(CountEntries(dir.Path()), 1);
  }
}

// The temporaries a killed writer left beside its target go with the next
// write of that target; other files stay.
TEST(AtomicWriteTest, RemovesStaleTemporariesOfItsTarget) {
  mwtest::TempDir dir;
  const char* const stale[] = {".save.xml.tmp-AbC123", ".save.xml.tmp-zz09ZZ"};
  const char* const kept[] = {".other.xml.tmp-AbC123", ".save.xml.tmp-AbC1234", ".save.xml.tmp-AbC12",
                              "save.xml.tmp-AbC123",   ".save.xml.tmp-AbC.23",  ".save.xml.bad"};
  for (const char* name : stale)
    mwtest::WriteFile(dir.File(name), "torn");
  for (const char* name : kept)
    mwtest::WriteFile(dir.File(name), "keep");
  tsr::FileSystem::Instance().WriteFileAtomically(dir.WPath() + L"/save.xml", "new", 3);
  EXPECT_EQ(mwtest::ReadFile(dir.File("save.xml")), "new");
  for (const char* name : stale)
    EXPECT_FALSE(mwtest::FileExists(dir.File(name))) << name;
  for (const char* name : kept)
    EXPECT_TRUE(mwtest::FileExists(dir.File(name))) << name;
}

// A new file gets 0644 less the umask; a replaced one keeps its mode.
TEST(AtomicWriteTest, SavedFilesKeepTheirModeOrFollowTheUmask) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  auto modeOf = [&](const char* name) {
    struct stat status {};
    stat(dir.File(name).c_str(), &status);
    return status.st_mode & 07777;
  };
  const mode_t previous = umask(022);
  fs.WriteFileAtomically(dir.WPath() + L"/new.xml", "a", 1);
  EXPECT_EQ(modeOf("new.xml"), 0644u);
  chmod(dir.File("new.xml").c_str(), 0640);
  fs.WriteFileAtomically(dir.WPath() + L"/new.xml", "b", 1);
  EXPECT_EQ(modeOf("new.xml"), 0640u);
  umask(027);
  fs.WriteFileAtomically(dir.WPath() + L"/private.xml", "c", 1);
  EXPECT_EQ(modeOf("private.xml"), 0640u);
  umask(previous);
}

// Saving unchanged bytes leaves the file in place; any difference, even of
// the same size, replaces it. Stale temporaries go either way.
TEST(AtomicWriteTest, UnchangedContentIsNotRewritten) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  const std::wstring target = dir.WPath() + L"/settings.dat";
  const auto inodeOf = [&] {
    struct stat status {};
    EXPECT_EQ(stat(dir.File("settings.dat").c_str(), &status), 0);
    return status.st_ino;
  };
  const std::string big((3u << 16) + 5, 'g');
  fs.WriteFileAtomically(target, big.data(), big.size());
  const ino_t first = inodeOf();
  mwtest::WriteFile(dir.File(".settings.dat.tmp-AbC123"), "torn");
  fs.WriteFileAtomically(target, big.data(), big.size());
  EXPECT_EQ(inodeOf(), first);
  EXPECT_FALSE(mwtest::FileExists(dir.File(".settings.dat.tmp-AbC123")));

  const struct {
    const char* label;
    std::string content;
  } changes[] = {
      {"last byte", big.substr(0, big.size() - 1) + '\x7f'},
      {"first byte", '\x7f' + big.substr(1)},
      {"shorter", big.substr(0, big.size() - 1)},
      {"empty", ""},
      {"longer", "abc"},
  };
  for (const auto& change : changes) {
    const ino_t before = inodeOf();
    fs.WriteFileAtomically(target, change.content.data(), change.content.size());
    EXPECT_NE(inodeOf(), before) << change.label;
    EXPECT_EQ(mwtest::ReadFile(dir.File("settings.dat")), change.content) << change.label;
  }
  fs.WriteFileAtomically(target, "abc", 3);
  EXPECT_EQ(mwtest::ReadFile(dir.File("settings.dat")), "abc");

  // A link in place of the target is replaced by a file, as before.
  mwtest::WriteFile(dir.File("elsewhere.dat"), "abc");
  ASSERT_EQ(unlink(dir.File("settings.dat").c_str()), 0);
  ASSERT_EQ(symlink("elsewhere.dat", dir.File("settings.dat").c_str()), 0);
  fs.WriteFileAtomically(target, "abc", 3);
  struct stat status {};
  ASSERT_EQ(lstat(dir.File("settings.dat").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(mwtest::ReadFile(dir.File("elsewhere.dat")), "abc");
}

// A writer killed at any moment leaves the old or the new content whole.
TEST(AtomicWriteTest, KilledWriterLeavesAWholeFile) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  const std::wstring target = dir.WPath() + L"/player.dat";
  const std::string first = Generation(0);
  fs.WriteFileAtomically(target, first.data(), first.size());

  for (unsigned round = 0; round < 10; ++round) {
    // The child reports each write it starts; the parent kills it a little
    // after the first, second or third, at a different moment every round.
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      for (unsigned generation = 1; generation < 200; ++generation) {
        const std::string content = Generation(generation);
        if (write(progress[1], "w", 1) != 1)
          _exit(3);
        try {
          fs.WriteFileAtomically(target, content.data(), content.size());
        } catch (...) {
          _exit(2);
        }
      }
      _exit(0);
    }
    close(progress[1]);
    char started;
    for (unsigned i = 0; i <= round % 3; ++i)
      if (read(progress[0], &started, 1) != 1)
        break;
    usleep((round * 397u) % 4000u);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(progress[0]);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    const std::string content = mwtest::ReadFile(dir.File("player.dat"));
    ASSERT_FALSE(content.empty()) << "round " << round;
    const unsigned generation = static_cast<unsigned char>(content[0]);
    EXPECT_EQ(content.size(), SizeOf(generation)) << "round " << round;
    EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos) << "round " << round;
  }
}

} // namespace
