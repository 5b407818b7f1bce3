/*
 * Gives the player tests fresh framework singletons whose files all lie in a temporary folder.
 * SetUp drops the old singletons and then sets both locations, tests place their input with
 * PutData and PutUserData, and ReadLog shows afterwards what the framework logged.
 */
#pragma once

#include "Support/RecordingStatistics.h"
#include "Support/TestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Tools/ApplicationStatistics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mwtest {

// Fresh framework services; the application data root ("root") and the data
// folder ("data") lie in a temporary folder.
class PlayersFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // This must come before the two locations are set, or they would be set on objects about to be
    // deleted.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    tsr::ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
  }
  // Runs while m_temp still exists, because members are destroyed after TearDown.
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  std::string Root() const { return m_temp.File("root"); }
  std::string UserData() const { return Root() + "/UserData"; }
  std::string MainLog() const { return Root() + "/ProgramLog/Current/tsr1-debug.log"; }
  std::string ReadLog() const {
    // Closes the streams first so that lines still buffered are in the file when it is read; a log
    // that was not written reads as an empty string.
    tsr::DebugLog::Instance().CloseStreams();
    return FileExists(MainLog()) ? ReadFile(MainLog()) : std::string();
  }

  // A file below the data folder, with its folders.
  void PutData(const std::string& relative, const std::string& content) const {
    const std::string path = m_temp.File("data/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, content);
  }
  void PutUserData(const std::string& relative, const std::string& content) const {
    const std::string path = UserData() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, content);
  }

  TempDir m_temp;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace mwtest
