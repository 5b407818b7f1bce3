#pragma once

#include <string>

namespace tsr {

// The special folders of the system. Paths have no trailing slash.
class DirectoryFinder {
public:
  virtual ~DirectoryFinder() = default;
  virtual std::wstring GetApplicationName() const = 0;
  virtual std::wstring GetApplicationDirectory() const = 0;
  // The read-only game data folder (not the writable application data).
  virtual std::wstring GetApplicationDataDirectory() const = 0;
  virtual std::wstring GetUserDataDirectory() const = 0;
  virtual std::wstring GetUserSavedGamesDirectory() const = 0;
  virtual std::wstring GetUserPicturesDirectory() const = 0;
  // The user's home folder; empty when the system names none.
  virtual std::wstring GetUserHomeDirectory() const { return std::wstring(); }
};

} // namespace tsr
