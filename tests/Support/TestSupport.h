#pragma once
#include <string>

namespace mwtest {

// A fresh empty folder below the system's temporary folder, removed with the object.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::wstring WPath() const;
  std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

// Whole-file helpers for fixtures.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Root of the source tree (for committed fixtures and seed corpora).
std::string SourceDir();

} // namespace mwtest
