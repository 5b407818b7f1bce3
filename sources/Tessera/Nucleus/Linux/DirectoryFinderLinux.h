#pragma once

#include <Tessera/Nucleus/DirectoryFinder.h>

namespace tsr::impl {

// Special folders: the executable's folder and the XDG user folders.
class DirectoryFinderLinux : public DirectoryFinder {
public:
  std::wstring GetApplicationName() const override;
  std::wstring GetApplicationDirectory() const override;
  std::wstring GetApplicationDataDirectory() const override;
  // $XDG_DATA_HOME or ~/.local/share, created when missing; a folder that
  // cannot be made is left to the folders made below it to report.
  std::wstring GetUserDataDirectory() const override;
  std::wstring GetUserSavedGamesDirectory() const override;
  // $XDG_PICTURES_DIR or ~/Pictures.
  std::wstring GetUserPicturesDirectory() const override;
  // $HOME, else the user's entry in the password database.
  std::wstring GetUserHomeDirectory() const override;

private:
  static std::wstring GetExecutablePath();
  static std::wstring GetHomeDirectory();
};

} // namespace tsr::impl
