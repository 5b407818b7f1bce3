/*
 * Decides which root folder holds the application data and tells the sinks when it changes. The
 * default lies beside the program and the system friendly one under the user's saved games; both
 * setters go through SetCustomLocation. g_unmadeRoot remembers the root for which saving was given
 * up, and since it is compared with the present root, moving elsewhere turns saving on again
 * without a reset.
 */
#include <Tessera/Nucleus/ApplicationDataSaving.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileSystem.h>

namespace tsr {

namespace {
// The root that could not be made; empty while saving works.
std::wstring g_unmadeRoot;

// A folder name taken from settings must stay one plain path element.
void CheckFolderName(const std::wstring& name) {
  // An empty name passes, which the second folder name relies on.
  bool bad = name.find(L'/') != std::wstring::npos || name.find(L"..") != std::wstring::npos;
  for (wchar_t c : name) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
      bad = true;
  }
  if (bad) {
    std::wstring shown;
    // Control characters are shown as question marks, so the message stays on one line.
    for (wchar_t c : name)
      shown += (c < 0x20 || (c >= 0x7f && c <= 0x9f)) ? L'?' : c;
    ExceptionStream() << L"Invalid application data folder name \"" << shown << L"\"." << ExceptionEnd;
  }
}
} // namespace

TSR_DEFINE_SINGLETON_INSTANCE(ApplicationDataStorage)

ApplicationDataStorage::ApplicationDataStorage() : m_root(CreateDefaultLocation()) {
  g_unmadeRoot.clear();
}

void ApplicationDataStorage::SetCustomLocation(const std::wstring& path) {
  if (path == m_root)
    return;
  // Stored before the signal, so that sinks asking for a path already get the new one.
  m_root = path;
  Signal(&ApplicationDataStorageEventSink::OnApplicationDataLocationChanged, *this);
  // Logged after the signal: a debug log kept in the application data has closed its old file by
  // then, and this line goes to the new place.
  LogStream(e_LogRecord_Info) << L"Application data storage location changed: " << m_root;
}

void ApplicationDataStorage::SetDefaultLocation() {
  SetCustomLocation(CreateDefaultLocation());
}

void ApplicationDataStorage::SetSystemFriendlyLocation(const std::wstring& first,
                                                       const std::wstring& second) {
  SetCustomLocation(CreateSystemFriendlyLocation(first, second));
}

std::wstring ApplicationDataStorage::CreateDefaultLocation() {
  const DirectoryFinder& finder = FileSystem::Instance().GetDirectoryFinder();
  return finder.GetApplicationDirectory() + L"/" + finder.GetApplicationName() + L".ApplicationData";
}

std::wstring ApplicationDataStorage::CreateSystemFriendlyLocation(const std::wstring& first,
                                                                  const std::wstring& second) {
  CheckFolderName(first);
  CheckFolderName(second);
  const DirectoryFinder& finder = FileSystem::Instance().GetDirectoryFinder();
  return finder.GetUserSavedGamesDirectory() + L"/" + first + L"/" +
         (second.empty() ? finder.GetApplicationName() : second);
}

void SetSavingNothing() {
  g_unmadeRoot = ApplicationDataStorage::Instance().GetRootDirectory();
}

bool IsSavingNothing() {
  return !g_unmadeRoot.empty() && g_unmadeRoot == ApplicationDataStorage::Instance().GetRootDirectory();
}

bool IsInApplicationData(const std::wstring& path) {
  const std::wstring root = ApplicationDataStorage::Instance().GetRootDirectory();
  // With the root /d/App, /d/App/x is inside, while /d/App itself, /d/App/ and /d/App2/x are not.
  return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == L'/';
}

} // namespace tsr
