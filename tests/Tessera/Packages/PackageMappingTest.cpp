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
#include <functional>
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

// A read gives true only when the file still holds every byte it copied:
// past a cut the rest of the cut's page reads as zeros, without a signal.
TEST_F(PackageMappingTest, CopiesWhatTheFileHoldsAndFailsPastACut) {
  const std::size_t p = m_page;
  const struct {
    std::size_t cut, offset, size;
    bool read;
  } cases[] = {
      {3 * p, 0, 3 * p, true},        // not cut
      {p + 10, 0, p, true},           // before the cut's page
      {p + 10, 11, p, false},         // one byte past the cut, in its page
      {p, 2 * p - 5, p, false},       // into a page that is gone: a signal
      {2 * p + 10, p, p + 10, true},  // up to a cut in the last page
      {2 * p + 10, p, p + 11, false}, // one byte past it
      {2 * p + 10, 2 * p + 10, 1, false},
  };
  for (const auto& c : cases) {
    auto map = Map();
    ASSERT_FALSE(map.IsNull());
    ASSERT_EQ(truncate(Path().c_str(), static_cast<off_t>(c.cut)), 0);
    std::string copied(c.size, '\0');
    const bool read =
        map->Read(c.offset, c.size, [&](const uint8_t* from) { std::memcpy(&copied[0], from, c.size); });
    EXPECT_EQ(read, c.read) << "cut " << c.cut << ", " << c.size << " from " << c.offset;
    if (read) {
      EXPECT_TRUE(copied == std::string(c.size, 'm'))
          << "other bytes, cut " << c.cut << ", from " << c.offset;
    }
  }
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
// does what it would have done without the guard, even after one: it ends the
// process, or nothing where the process was started with it ignored.
TEST_F(PackageMappingTest, ASentBusErrorDoesWhatItWouldWithoutTheGuard) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // a process whose guard is not yet set up
  const struct {
    const char* what;
    void (*handler)(int);
    std::function<bool(int)> ends;
  } cases[] = {
      {"default", SIG_DFL, ::testing::KilledBySignal(SIGBUS)},
      {"ignored", SIG_IGN, ::testing::ExitedWithCode(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          signal(SIGBUS, c.handler);
          auto map = Map();
          uint8_t byte = 0;
          if (map.IsNull() || !map->Read(0, 1, [&](const uint8_t* from) { byte = *from; }) || byte != 'm')
            std::_Exit(2);
          kill(getpid(), SIGBUS);
          std::_Exit(0);
        },
        c.ends, "");
  }
}

} // namespace
