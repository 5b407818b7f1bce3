// The guard around copies out of a mapped package file: what it catches and
// what it must leave to the process.
#include "Support/TestSupport.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

using tsr::RefCounterPtr;

class PackageMappingTest : public ::testing::Test {
protected:
  // A file of three pages, mapped through the stream that has it open.
  RefCounterPtr<tsr::MappedFile> Map() {
    mwtest::WriteFile(Path(), std::string(3 * m_page, 'm'));
    tsr::FileSystem::Instance().OpenInputFileStream(tsr::CharConv::U8ToW(Path()), m_file);
    RefCounterPtr<tsr::MappedFile> map;
    if (!tsr::FileSystem::Instance().MapInputFile(*m_file, map))
      ADD_FAILURE() << "not mapped";
    return map;
  }
  std::string Path() const { return m_dir.File("mapped.pak"); }

  const std::size_t m_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  mwtest::TempDir m_dir;
  RefCounterPtr<tsr::InputRandomAccessStream> m_file;
};

TEST_F(PackageMappingTest, CopiesWhatTheFileHoldsAndFailsPastACut) {
  auto map = Map();
  ASSERT_FALSE(map.IsNull());
  std::string copied(m_page, '\0');
  const auto copy = [&](const uint8_t* from) { std::memcpy(&copied[0], from, m_page); };
  EXPECT_TRUE(map->Read(m_page, m_page, copy));
  EXPECT_EQ(copied, std::string(m_page, 'm'));
  ASSERT_EQ(truncate(Path().c_str(), static_cast<off_t>(m_page + 10)), 0);
  const struct {
    std::size_t offset;
    bool read;
  } cases[] = {
      {0, true},               // wholly before the cut
      {10, true},              // up to the cut
      {11, false},             // one byte past it, in the page it lies in: zeros, no signal
      {m_page + 10, false},    // from the cut on
      {2 * m_page - 5, false}, // into the next page, which is gone: a signal
  };
  for (const auto& c : cases)
    EXPECT_EQ(map->Read(c.offset, m_page, copy), c.read) << c.offset;
}

// A copy that throws leaves the guard as it was: here the outer read's, so
// the outer copy's touch of a page that is gone is caught as before.
TEST_F(PackageMappingTest, ACopyThatThrowsLeavesTheGuardAsItWas) {
  auto map = Map();
  ASSERT_FALSE(map.IsNull());
  ASSERT_EQ(truncate(Path().c_str(), static_cast<off_t>(m_page)), 0);
  const uint8_t* const gone = map->GetData() + 2 * m_page;
  EXPECT_EXIT(
      {
        const bool read = map->Read(m_page, 2 * m_page, [&](const uint8_t*) {
          try {
            map->Read(0, 1, [](const uint8_t*) { throw std::runtime_error("copy failed"); });
          } catch (const std::runtime_error&) {
          }
          static_cast<void>(*static_cast<const volatile uint8_t*>(gone));
        });
        std::_Exit(read ? 2 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A bus error sent by another process is not a fault of a guarded read: it
// ends the process as it would have without the guard, even after one.
TEST_F(PackageMappingTest, ASentBusErrorEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // a process whose guard is not yet set up
  EXPECT_EXIT(
      {
        signal(SIGBUS, SIG_DFL);
        auto map = Map();
        uint8_t byte = 0;
        if (map.IsNull() || !map->Read(0, 1, [&](const uint8_t* from) { byte = *from; }) || byte != 'm')
          std::_Exit(2);
        kill(getpid(), SIGBUS);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGBUS), "");
}

} // namespace
