/*
 * Isolates tests of code that starts external programs: lookups on PATH meet a folder of recording
 * scripts first, and the framework's singletons start afresh on a temporary folder. SetUp()
 * creates the FakePrograms object that the helper methods pass their calls to, so they work only
 * between SetUp() and TearDown(). A test runs its code, then reads back the arguments and the
 * number of runs from files the scripts wrote.
 */
#pragma once

#include "Support/TestSupport.h"

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mwtest {

// Recording stand-ins for programs in a folder put first on PATH while it
// lives: each records its arguments (NUL-separated) and exits with the status
// written to "status" (0 without).
class FakePrograms {
public:
  explicit FakePrograms(std::string bin) : m_bin(std::move(bin)) {
    const char* path = std::getenv("PATH");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    m_oldPath = path ? path : "";
    setenv("PATH", (m_bin + ":" + m_oldPath).c_str(), 1);
  }
  ~FakePrograms() { setenv("PATH", m_oldPath.c_str(), 1); }
  // A copy would restore PATH a second time, possibly while the other object still needs its
  // folder there.
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  const std::string& Bin() const { return m_bin; }
  void Install(const std::string& name) const {
    std::filesystem::create_directories(m_bin);
    const std::string program = m_bin + "/" + name;
    // "args" is overwritten by each run while "calls" grows by a line. "status" is read when the
    // script runs, so a test may write it after installing. The files are shared by the programs
    // in this folder. A run without arguments still prints one NUL and reads back as one empty
    // argument.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + m_bin + "/args'\necho call >> '" + m_bin +
                           "/calls'\nexit $(cat '" + m_bin + "/status' 2>/dev/null || echo 0)\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  // The arguments of the last run.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments;
    if (!FileExists(m_bin + "/args"))
      return arguments;
    const std::string text = ReadFile(m_bin + "/args");
    // Each argument ends with a NUL, the last one too. For "a\0bc\0" the pieces start at 0 and 2,
    // and start then reaches the size of 5 and ends the loop.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\0', start);
      arguments.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }
  int Calls() const {
    if (!FileExists(m_bin + "/calls"))
      return 0;
    const std::string text = ReadFile(m_bin + "/calls");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

private:
  std::string m_bin;
  std::string m_oldPath;
};

// Fresh services, a data folder for the resource loader, and a stand-in
// "xdg-open" (others on request) first on PATH (see FakePrograms).
class ToolsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // Objects left by an earlier test go first, so the locations below are set on new ones.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    tsr::ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
    m_fakes = std::make_unique<FakePrograms>(m_temp.File("bin"));
    InstallFake("xdg-open");
  }
  void TearDown() override {
    m_fakes.reset();
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }

  std::string Bin() const { return m_fakes->Bin(); }
  void InstallFake(const std::string& name) const { m_fakes->Install(name); }
  std::vector<std::string> Arguments() const { return m_fakes->Arguments(); }
  int Calls() const { return m_fakes->Calls(); }
  void PutData(const std::string& relative, const std::string& content) const {
    const std::string path = m_temp.File("data/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, content);
  }

  TempDir m_temp;
  std::unique_ptr<FakePrograms> m_fakes;
};

} // namespace mwtest
