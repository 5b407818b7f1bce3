/*
 * Works out the special folders afresh on each call, from the link to the running executable, the
 * environment and the password database. The application's name and folder are the two parts of
 * the executable's path, and saved games share the user data folder. A missing home directory
 * throws, except from GetUserHomeDirectory, which returns an empty string instead.
 */
#include "Nucleus/Linux/DirectoryFinderLinux.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tsr::impl {

namespace {

// Stops at one character so that the root folder stays "/"; "/home/a//" becomes "/home/a".
std::wstring WithoutTrailingSlash(std::wstring path) {
  while (path.size() > 1 && path.back() == L'/')
    path.pop_back();
  return path;
}

// An absolute folder from the environment, or empty.
std::wstring FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, so the caller falls back to its default below the home
  // directory.
  if (!value || value[0] != '/')
    return std::wstring();
  return WithoutTrailingSlash(CharConv::U8ToW(value));
}

} // namespace

std::wstring DirectoryFinderLinux::GetExecutablePath() {
  std::vector<char> buffer(4096);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      return std::wstring();
    // readlink cuts a long path without an error and adds no terminator. A completely filled
    // buffer may therefore hold a cut path, and the read is repeated with four times the room:
    // 4096, 16384, 65536, then 262144 bytes. If that is still too small, the result is empty.
    if (static_cast<std::size_t>(length) < buffer.size())
      return CharConv::U8ToW(std::string(buffer.data(), static_cast<std::size_t>(length)));
    buffer.resize(buffer.size() * 4);
  }
  return std::wstring();
}

std::wstring DirectoryFinderLinux::GetHomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return WithoutTrailingSlash(CharConv::U8ToW(home));
  passwd entry;
  passwd* result = nullptr;
  std::vector<char> buffer(16384);
  // A user without an entry gives return value 0 and a null result, so both are checked. The
  // entry's strings lie in the buffer, which must live until the path is converted.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
      result->pw_dir[0] == '/')
    return WithoutTrailingSlash(CharConv::U8ToW(result->pw_dir));
  ExceptionStream() << L"Error finding the user's home directory." << ExceptionEnd;
}

std::wstring DirectoryFinderLinux::GetApplicationDirectory() const {
  std::wstring folder;
  FilePath::SplitPath(GetExecutablePath(), &folder, nullptr);
  return folder;
}

std::wstring DirectoryFinderLinux::GetApplicationName() const {
  std::wstring name;
  FilePath::SplitPath(GetExecutablePath(), nullptr, &name);
  return name;
}

std::wstring DirectoryFinderLinux::GetApplicationDataDirectory() const {
  return GetApplicationDirectory();
}

std::wstring DirectoryFinderLinux::GetUserDataDirectory() const {
  std::wstring folder = FolderFromEnvironment("XDG_DATA_HOME");
  if (folder.empty())
    folder = GetHomeDirectory() + L"/.local/share";
  try {
    FileSystem::Instance().CreateDirectory(folder);
  } catch (const Exception&) {
    // The game's folder made below it says what went wrong.
  }
  return folder;
}

std::wstring DirectoryFinderLinux::GetUserSavedGamesDirectory() const {
  return GetUserDataDirectory();
}

std::wstring DirectoryFinderLinux::GetUserHomeDirectory() const {
  try {
    return GetHomeDirectory();
  } catch (const Exception&) {
    return std::wstring();
  }
}

std::wstring DirectoryFinderLinux::GetUserPicturesDirectory() const {
  const std::wstring folder = FolderFromEnvironment("XDG_PICTURES_DIR");
  if (!folder.empty())
    return folder;
  return GetHomeDirectory() + L"/Pictures";
}

} // namespace tsr::impl
