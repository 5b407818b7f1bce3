#pragma once

#include "Support/TestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace mwtest {

// Fresh services, a data folder for the resource loader, and a stand-in
// "xdg-open" (others on request) first on PATH that records its arguments
// (NUL-separated) and exits with the status written to "status" (0 without).
class ToolsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    tsr::ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
    InstallFake("xdg-open");
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    setenv("PATH", (Bin() + ":" + m_oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", m_oldPath.c_str(), 1);
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  std::string Bin() const { return m_temp.File("bin"); }
  // A recording stand-in for the named program in the folder first on PATH.
  void InstallFake(const std::string& name) const {
    std::filesystem::create_directories(Bin());
    const std::string program = Bin() + "/" + name;
    const std::string bin = Bin();
    WriteFile(program, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + bin + "/args'\necho call >> '" + bin +
                           "/calls'\nexit $(cat '" + bin + "/status' 2>/dev/null || echo 0)\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  // The arguments of the opener's last run.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments;
    if (!FileExists(Bin() + "/args"))
      return arguments;
    const std::string text = ReadFile(Bin() + "/args");
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\0', start);
      arguments.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }
  int Calls() const {
    if (!FileExists(Bin() + "/calls"))
      return 0;
    const std::string text = ReadFile(Bin() + "/calls");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  void PutData(const std::string& relative, const std::string& content) const {
    const std::string path = m_temp.File("data/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, content);
  }

  TempDir m_temp;
  std::string m_oldPath;
};

} // namespace mwtest
