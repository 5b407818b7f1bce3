/*
 * Checks where application data is stored and what happens when that place changes. The storage is
 * a singleton that the fixture points at a temporary root, so tests that need the default location
 * must first delete the singletons. A change of root is seen from three sides: the getter, the
 * event sink and the debug log, which is written below the new root. Folder names for the system
 * location are validated before the root is touched.
 */
#include "RuntimeFixture.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <filesystem>

using namespace tsr;

namespace {

class CountingSink : public ApplicationDataStorageEventSink {
public:
  void OnApplicationDataLocationChanged(ApplicationDataStorage& storage) override {
    // The root is read during the callback, which shows that the new value is already in place
    // when listeners are told.
    ++calls;
    seenRoot = storage.GetRootDirectory();
  }
  int calls = 0;
  std::wstring seenRoot;
};

class ApplicationDataStorageTest : public mwtest::RuntimeFixture {
protected:
  const DirectoryFinder& Finder() { return FileSystem::Instance().GetDirectoryFinder(); }
};

TEST_F(ApplicationDataStorageTest, DefaultLocationAndDataDirectories) {
  const std::wstring expected =
      Finder().GetApplicationDirectory() + L"/" + Finder().GetApplicationName() + L".ApplicationData";
  EXPECT_EQ(expected, ApplicationDataStorage::CreateDefaultLocation());
  // Discards the instance holding the fixture's custom root, so the next Instance call starts from
  // the default.
  FrameworkSingletonFactory::DeleteAllObjects();
  EXPECT_EQ(expected, ApplicationDataStorage::Instance().GetRootDirectory());
  // The name is appended as it stands: the double and the trailing slash survive.
  EXPECT_EQ(expected + L"/UserData//x/",
            ApplicationDataStorage::Instance().GetDataDirectory(L"UserData//x/"));
}

TEST_F(ApplicationDataStorageTest, SetCustomLocationSignalsAndLogsOnlyOnChange) {
  struct Case {
    const char* name;
    std::wstring path;
    int calls;
  };
  // Paths are compared as plain text. A trailing slash or another letter case counts as a change,
  // even where the file system would treat both as the same folder.
  const Case cases[] = {
      {"same root", RootW(), 0},
      {"trailing slash", RootW() + L"/", 1},
      {"other case", m_temp.WPath() + L"/ROOT", 1},
  };
  DebugLog::Instance().Enable(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ApplicationDataStorage& storage = ApplicationDataStorage::Instance();
    storage.SetCustomLocation(RootW());
    // Going back to the base root may itself have been logged. The streams are closed and the
    // folders removed so that what is found later comes from the call under test.
    DebugLog::Instance().CloseStreams();
    std::filesystem::remove_all(Root());
    std::filesystem::remove_all(m_temp.File("ROOT"));

    CountingSink sink;
    // The sink is added after the reset, so it counts a single call, and is removed before it goes
    // out of scope.
    storage.AddSink(sink);
    storage.SetCustomLocation(c.path);
    storage.RemoveSink(sink);
    DebugLog::Instance().CloseStreams();

    EXPECT_EQ(c.calls, sink.calls);
    EXPECT_EQ(c.path, storage.GetRootDirectory());
    if (c.calls) {
      EXPECT_EQ(c.path, sink.seenRoot) << "listeners see the new root";
      const std::string log =
          mwtest::ReadFile(CharConv::WToU8(c.path) + "/ProgramLog/Current/tsr1-debug.log");
      EXPECT_TRUE(mwtest::Contains(log, "(Info) Application data storage location changed: " +
                                            CharConv::WToU8(c.path)))
          << log;
    } else {
      EXPECT_FALSE(mwtest::FileExists(Root())) << "nothing logged";
    }
  }
}

TEST_F(ApplicationDataStorageTest, SystemFriendlyLocation) {
  const std::wstring saved = Finder().GetUserSavedGamesDirectory();
  // An empty second name falls back to the application name.
  EXPECT_EQ(saved + L"/Studio/" + Finder().GetApplicationName(),
            ApplicationDataStorage::CreateSystemFriendlyLocation(L"Studio", L""));
  ApplicationDataStorage::Instance().SetSystemFriendlyLocation(L"Studio", L"Game One");
  EXPECT_EQ(saved + L"/Studio/Game One", ApplicationDataStorage::Instance().GetRootDirectory());
}

TEST_F(ApplicationDataStorageTest, UnsafeFolderNamesAreRefused) {
  // Refused are path separators, two dots in a row even inside a name such as a..b, and control
  // characters, including 0x7f and 0x85.
  const std::pair<std::wstring, std::wstring> names[] = {
      {L"a/b", L""},      {L"Studio", L"../x"}, {L"..", L"Game"},     {L"Studio", L"a..b"},
      {L"Stu\ndio", L""}, {L"Studio", L"G\tm"}, {L"Studio", L"\x7f"}, {L"\x85", L"Game"},
  };
  for (const auto& [first, second] : names) {
    SCOPED_TRACE(CharConv::WToU8(first + L" | " + second));
    EXPECT_THROW(ApplicationDataStorage::CreateSystemFriendlyLocation(first, second), Exception);
    EXPECT_THROW(ApplicationDataStorage::Instance().SetSystemFriendlyLocation(first, second), Exception);
    // The setter throws before it changes anything, so the fixture's root is still current.
    EXPECT_EQ(RootW(), ApplicationDataStorage::Instance().GetRootDirectory());
  }
}

} // namespace
