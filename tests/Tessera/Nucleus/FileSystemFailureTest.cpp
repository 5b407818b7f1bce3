#include "Nucleus/Linux/FileOperationsLinux.h"
#include "Support/ErrorOf.h"
#include "Support/FailingFileOperations.h"
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// New folders fail with the error number given, while it lives (a read-only
// data folder, which root would write into all the same).
class FailingMakeDirectory {
public:
  explicit FailingMakeDirectory(int error) : m_real(tsr::impl::FileOperationsLinux::Current()) {
    s_error = error;
    tsr::impl::FileOperationsLinux::Current().MakeDirectory = [](const char*, mode_t) {
      errno = s_error;
      return -1;
    };
  }
  ~FailingMakeDirectory() { tsr::impl::FileOperationsLinux::Current() = m_real; }
  FailingMakeDirectory(const FailingMakeDirectory&) = delete;
  FailingMakeDirectory& operator=(const FailingMakeDirectory&) = delete;

private:
  static inline int s_error = 0;
  tsr::impl::FileOperationsLinux m_real;
};

// A folder that cannot be made names the reason, as the other file errors do.
TEST(FileSystemFailureTest, AFolderThatCannotBeMadeNamesTheReason) {
  for (const int error : {EACCES, EROFS, ENOSPC}) {
    mwtest::TempDir dir;
    const std::wstring folder = dir.WPath() + L"/Games/Title";
    FailingMakeDirectory failing(error);
    EXPECT_EQ(mwtest::ErrorOf([&] { tsr::FileSystem::Instance().CreateDirectory(folder); }),
              L"Error creating directory \"" + folder + L"\". " + tsr::CharConv::AToW(std::strerror(error)) +
                  L".");
  }
}

// Every look for an entry and every open of a file read goes through the
// calls a test can fail: what fails is reported, never taken for something
// else.
TEST(FileSystemFailureTest, LooksAndReadsThatFailAreReported) {
  using mwtest::FailingFileOperations;
  tsr::FileSystem& fs = tsr::FileSystem::Instance();
  mwtest::TempDir dir;
  const std::string file = dir.File("saved.dat");
  const std::wstring path = tsr::CharConv::U8ToW(file);
  const std::wstring ioError = tsr::CharConv::AToW(std::strerror(EIO));
  mwtest::WriteFile(file, "bytes");
  {
    const FailingFileOperations failing(FailingFileOperations::e_Status, "/saved.dat", EIO);
    EXPECT_FALSE(fs.IsExist(path));
    EXPECT_EQ(mwtest::ErrorOf([&] { fs.CheckExist(path); }),
              L"Error looking for \"" + path + L"\". " + ioError + L".");
  }
  {
    const FailingFileOperations failing(FailingFileOperations::e_Open, "/saved.dat", EIO);
    const std::wstring copy = dir.WPath() + L"/copy.dat";
    EXPECT_EQ(mwtest::ErrorOf([&] { fs.CopyFileImpl(path, copy, false); }),
              L"Error copying file from \"" + path + L"\" to \"" + copy + L"\". " + ioError + L".");
    EXPECT_FALSE(mwtest::FileExists(dir.File("copy.dat")));
    // A target whose bytes cannot be read to compare is written anew.
    fs.WriteFileAtomically(path, "bytes", 5);
  }
  EXPECT_EQ("bytes", mwtest::ReadFile(file));
}

} // namespace
