#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Tools/FileOpen.h>

#include <string>

namespace tsr::impl {

// Runs "xdg-open" with the argument as its one argument (no shell) and waits
// for it to hand the request over.
class FileOpenLinux : public FileOpen, public FrameworkSingleton {
public:
  static FileOpenLinux& Instance();

  void OpenFile(const std::wstring& path, Window* window) override;
  void BrowseFileFolder(const std::wstring& path, Window* window) override;
  void BrowseURL(const std::wstring& url, Window* window) override;

  // Whether the text is an address that may be handed to the desktop.
  static bool IsAllowedURL(const std::wstring& url);
  // Whether the text is an absolute path of something that exists.
  static bool IsExistingAbsolutePath(const std::wstring& path);
};

} // namespace tsr::impl
