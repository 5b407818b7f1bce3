// A private application data folder for a fuzz process, removed at its exit.
#pragma once

#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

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

  // The resource data folder ("data", holding "GameData") is made the loader's.
  void UseForResources() const { tsr::ResourceLoader::Instance().SetDataDirectory(WPath() + L"/data"); }
  // A file under "data/GameData"; the loader forgets what it had cached.
  void PutData(const std::string& relative, const std::string& text) const {
    WriteFile(m_path + "/data/GameData/" + relative, reinterpret_cast<const uint8_t*>(text.data()),
              text.size());
    tsr::ResourceLoader::Instance().ClearCache();
  }

  // One root for the process whose data folder is the resource loader's.
  static const FuzzDataRoot& ForResources() {
    static const FuzzDataRoot root;
    static const bool used = (root.UseForResources(), true);
    (void)used;
    return root;
  }
  // An input as two data files: up to its first NUL byte, and after it.
  void PutParts(const uint8_t* data, size_t size, const std::string& first, const std::string& second) const {
    const auto parts = Split(data, size);
    PutData(first, parts.first);
    PutData(second, parts.second);
  }

  // The input split at its first NUL byte (the second part empty without one).
  static std::pair<std::string, std::string> Split(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t nul = bytes.find('\0');
    if (nul == std::string::npos)
      return {bytes, std::string()};
    return {bytes.substr(0, nul), bytes.substr(nul + 1)};
  }

  // The folder empty, as a player's folder no earlier input has touched.
  static void EmptyFolder(const std::wstring& folder) {
    const std::filesystem::path path = tsr::CharConv::WToA(folder);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }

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
