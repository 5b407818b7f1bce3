#pragma once

#include <Tessera/Data/ResourceLoader.h>

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A data folder in a temporary directory that the resource loader reads from.
class DataFolder : public ::testing::Test {
protected:
  void SetUp() override { tsr::ResourceLoader::Instance().SetDataDirectory(DataDir()); }
  void TearDown() override { tsr::ResourceLoader::Instance().SetDataDirectory(L""); }

  std::wstring DataDir() const { return m_dir.WPath() + L"/data"; }
  std::string DataPath(const std::string& relative) const { return m_dir.Path() + "/data/" + relative; }

  // Writes a file below the data folder, creating its folders.
  void Put(const std::string& relative, const std::string& content) const {
    const std::string path = DataPath(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    mwtest::WriteFile(path, content);
  }
  void Remove(const std::string& relative) const { std::filesystem::remove(DataPath(relative)); }

private:
  mwtest::TempDir m_dir;
};
