/*
 * Opens files, folders and addresses by handing them to xdg-open. Each request is checked first,
 * then the window is prepared, then the opener runs and the caller waits for it. A refused
 * argument and a nonzero status from the opener both end in an exception with the same text.
 */
#include "Tools/Linux/FileOpenLinux.h"

#include "Tools/Linux/DesktopProgram.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

namespace impl {

TSR_DEFINE_SINGLETON_INSTANCE(FileOpenLinux)

namespace {

bool HasControlCharacter(const std::wstring& text) {
  for (wchar_t c : text)
    if (c < 0x20 || c == 0x7f)
      return true;
  return false;
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() > prefix.size() && CharConv::ToLower(text.substr(0, prefix.size())) == prefix;
}

void PrepareWindow(Window* window) {
  DesktopProgram::PrepareWindow(window);
}

// Runs "xdg-open <argument>" and waits for it; false when it could not run
// or reported a failure.
bool RunOpener(const std::wstring& argument) {
  return DesktopProgram::Run({"xdg-open", CharConv::WToU8(argument)}) == 0;
}

} // namespace

bool FileOpenLinux::IsAllowedURL(const std::wstring& url) {
  // Characters that no address holds unencoded; they only serve to trick a shell.
  if (HasControlCharacter(url) || url.find_first_of(L"`\"<>\\^{|}") != std::wstring::npos)
    return false;
  // A required scheme also means that the argument cannot start with a dash and be taken for an
  // option of xdg-open.
  return StartsWithNoCase(url, L"http://") || StartsWithNoCase(url, L"https://") ||
         StartsWithNoCase(url, L"mailto:");
}

bool FileOpenLinux::IsExistingAbsolutePath(const std::wstring& path) {
  // The leading slash makes the path independent of the current folder and keeps it from being
  // read as an option.
  return !path.empty() && path[0] == L'/' && !HasControlCharacter(path) &&
         FileSystem::Instance().IsExist(path);
}

void FileOpenLinux::OpenFile(const std::wstring& path, Window* window) {
  if (!IsExistingAbsolutePath(path))
    ExceptionStream() << L"Failed to open file." << ExceptionEnd;
  PrepareWindow(window);
  if (!RunOpener(path))
    ExceptionStream() << L"Failed to open file." << ExceptionEnd;
}

void FileOpenLinux::BrowseFileFolder(const std::wstring& path, Window* window) {
  std::wstring folder;
  FilePath::SplitPath(path, &folder, nullptr);
  // The folder of "/notes.txt" is the root, which is put back here if the split leaves it empty. A
  // relative path gets no such help and is refused below.
  if (folder.empty() && !path.empty() && path[0] == L'/')
    folder = L"/";
  if (!IsExistingAbsolutePath(folder) || !FileSystem::Instance().IsDirectory(folder))
    ExceptionStream() << L"Failed to browse folder." << ExceptionEnd;
  PrepareWindow(window);
  if (!RunOpener(folder))
    ExceptionStream() << L"Failed to browse folder." << ExceptionEnd;
}

void FileOpenLinux::BrowseURL(const std::wstring& url, Window* window) {
  if (!IsAllowedURL(url))
    ExceptionStream() << L"Failed to browse URL." << ExceptionEnd;
  PrepareWindow(window);
  if (!RunOpener(url))
    ExceptionStream() << L"Failed to browse URL." << ExceptionEnd;
}

} // namespace impl
} // namespace tsr
