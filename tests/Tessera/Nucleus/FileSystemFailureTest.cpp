#include "Nucleus/Linux/FileOperationsLinux.h"
#include "Support/ErrorOf.h"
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

} // namespace
