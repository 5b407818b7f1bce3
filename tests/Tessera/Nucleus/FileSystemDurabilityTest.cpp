#include "Support/RecordedFileOperations.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/NotDurableException.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>

using mwtest::RecordedFileOperations;

namespace {

std::wstring W(const std::string& path) {
  return tsr::CharConv::U8ToW(path);
}

// Every new folder, write and rename is durable when the call returns, and
// nothing goes into a folder before the folder itself is synced into its
// parent (as a first start makes the data folder, "UserData" and a player's
// folder, and saves into them).
TEST(FileSystemDurabilityTest, EveryChangeIsSyncedBeforeTheCallReturns) {
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  const struct {
    const char* what;
    std::function<void(const mwtest::TempDir&)> prepare;
    std::function<void(const mwtest::TempDir&)> change;
  } cases[] = {
      {"folders on three levels", nullptr,
       [&](const mwtest::TempDir& dir) { fs.CreateDirectory(W(dir.File("Games/Title/UserData"))); }},
      {"a file in a new folder", nullptr,
       [&](const mwtest::TempDir& dir) {
         fs.CreateDirectory(W(dir.File("Games/Title")));
         fs.WriteFileAtomically(W(dir.File("Games/Title/PlayerManager.xml")), "<a/>", 4);
       }},
      {"a file replaced",
       [&](const mwtest::TempDir& dir) { mwtest::WriteFile(dir.File("delve.dat"), "old"); },
       [&](const mwtest::TempDir& dir) { fs.WriteFileAtomically(W(dir.File("delve.dat")), "new", 3); }},
      {"a move in one folder",
       [&](const mwtest::TempDir& dir) {
         mwtest::WriteFile(dir.File("delve-new.dat"), "5");
         mwtest::WriteFile(dir.File("delve.dat"), "4");
       },
       [&](const mwtest::TempDir& dir) { fs.Move(W(dir.File("delve-new.dat")), W(dir.File("delve.dat"))); }},
      {"a move between folders",
       [&](const mwtest::TempDir& dir) {
         fs.CreateDirectory(W(dir.File("from")));
         fs.CreateDirectory(W(dir.File("to")));
         mwtest::WriteFile(dir.File("from/a.dat"), "a");
       },
       [&](const mwtest::TempDir& dir) { fs.Move(W(dir.File("from/a.dat")), W(dir.File("to/a.dat"))); }},
  };
  for (const auto& c : cases) {
    mwtest::TempDir dir;
    if (c.prepare)
      c.prepare(dir);
    RecordedFileOperations record;
    c.change(dir);
    EXPECT_FALSE(record.Operations().empty()) << c.what;
    EXPECT_EQ("", record.Faults()) << c.what << "\n" << record.Text();
  }
}

// Each level a folder creation makes is synced into its parent at once; a
// folder that was there is left alone.
TEST(FileSystemDurabilityTest, EachNewFolderIsSyncedIntoItsParent) {
  mwtest::TempDir dir;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  fs.CreateDirectory(W(dir.File("Games")));
  RecordedFileOperations record;
  fs.CreateDirectory(W(dir.File("Games/Title/UserData")));
  ASSERT_EQ(4u, record.Operations().size()) << record.Text();
  const auto& ops = record.Operations();
  EXPECT_EQ(RecordedFileOperations::e_MakeDirectory, ops[0].kind);
  EXPECT_EQ(RecordedFileOperations::e_SyncFolder, ops[1].kind);
  EXPECT_EQ(ops[0].path + "/UserData", ops[2].path);
  EXPECT_EQ(ops[0].path, ops[3].path);
  EXPECT_TRUE(record.Has(RecordedFileOperations::e_SyncFolder, dir.File("Games")));
  record.Clear();
  fs.CreateDirectory(W(dir.File("Games/Title/UserData")));
  EXPECT_EQ("", record.Text());
}

// Bytes that are already on disk are not written again, but they may come
// from a write whose syncs never ran: the file and its folder are synced.
TEST(FileSystemDurabilityTest, UnchangedBytesAreSyncedWithTheirFolder) {
  mwtest::TempDir dir;
  mwtest::WriteFile(dir.File("delve.dat"), "same");
  RecordedFileOperations record;
  tsr::FileSystem::Instance().WriteFileAtomically(W(dir.File("delve.dat")), "same", 4);
  ASSERT_EQ(2u, record.Operations().size()) << record.Text();
  EXPECT_TRUE(record.Has(RecordedFileOperations::e_SyncFile, dir.File("delve.dat"))) << record.Text();
  EXPECT_TRUE(record.Has(RecordedFileOperations::e_SyncFolder, dir.Path())) << record.Text();
  EXPECT_EQ("same", mwtest::ReadFile(dir.File("delve.dat")));
}

// While it lives, the sync with the given number (from 0) fails with EIO.
class FailingSync {
public:
  explicit FailingSync(int which) : m_real(Ops()) {
    s_real = m_real;
    s_left = which;
    Ops().Sync = &Sync;
  }
  ~FailingSync() { Ops() = m_real; }
  FailingSync(const FailingSync&) = delete;
  FailingSync& operator=(const FailingSync&) = delete;

private:
  static tsr::impl::FileOperationsLinux& Ops() { return tsr::impl::FileOperationsLinux::Current(); }
  static int Sync(int fd) {
    if (s_left-- != 0)
      return s_real.Sync(fd);
    errno = EIO;
    return -1;
  }
  tsr::impl::FileOperationsLinux m_real;
  inline static tsr::impl::FileOperationsLinux s_real{};
  inline static int s_left = 0;
};

// Bytes already in place whose file or folder sync fails are a write that
// took effect but may not survive a power cut, as after a rename: never a
// plain write error, and the file keeps its bytes.
TEST(FileSystemDurabilityTest, UnchangedBytesWhoseSyncFailsAreInPlaceButNotDurable) {
  for (const int which : {0, 1}) {
    SCOPED_TRACE(which == 0 ? "the file's sync fails" : "the folder's sync fails");
    mwtest::TempDir dir;
    mwtest::WriteFile(dir.File("delve.dat"), "same");
    const FailingSync failing(which);
    try {
      tsr::FileSystem::Instance().WriteFileAtomically(W(dir.File("delve.dat")), "same", 4);
      ADD_FAILURE() << "no exception";
    } catch (const tsr::NotDurableException& e) {
      EXPECT_EQ(L"Error syncing file \"" + W(dir.File("delve.dat")) + L"\". Input/output error.",
                e.GetText());
    } catch (const tsr::Exception& e) {
      ADD_FAILURE() << "told as another failure: " << tsr::CharConv::WToU8(e.GetText());
    }
    EXPECT_EQ("same", mwtest::ReadFile(dir.File("delve.dat")));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.Path()), {})) << "no temporary";
  }
}

} // namespace
