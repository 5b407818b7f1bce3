// A private application data folder for a fuzz process, removed at its exit.
#pragma once

#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzDataRoot {
public:
  FuzzDataRoot() {
    char pattern[] = "/tmp/mw_fuzz_XXXXXX";
    if (!mkdtemp(pattern))
      std::abort();
    m_path = pattern;
    tsr::DebugLog::Instance().Enable(false);
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(WPath());
  }
  ~FuzzDataRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  FuzzDataRoot(const FuzzDataRoot&) = delete;
  FuzzDataRoot& operator=(const FuzzDataRoot&) = delete;

  const std::string& Path() const { return m_path; }
  std::wstring WPath() const { return tsr::CharConv::AToW(m_path); }

  static void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
      std::abort();
  }

private:
  std::string m_path;
};
