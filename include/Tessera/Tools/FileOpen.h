#pragma once

#include <string>

namespace tsr {

class Window;

// Hands a file, a folder or a web address to the desktop's default
// application. Each operation throws its own message when that fails or the
// argument is refused. A given window is prepared for another application
// coming to the front.
class FileOpen {
public:
  static FileOpen& Instance();

  // An existing file, by absolute path.
  virtual void OpenFile(const std::wstring& path, Window* window = nullptr) = 0;
  // Shows the folder that holds the given absolute path.
  virtual void BrowseFileFolder(const std::wstring& path, Window* window = nullptr) = 0;
  // http, https and mailto addresses only.
  virtual void BrowseURL(const std::wstring& url, Window* window = nullptr) = 0;

protected:
  ~FileOpen() = default;
};

} // namespace tsr
