#include <Tessera/Data/PlayerNotices.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/ApplicationDataSaving.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/DirectoryFinder.h>
#include <Tessera/Nucleus/FileSystem.h>

#include <algorithm>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(PlayerNotices)

namespace {

// The data folder itself or a folder on the way to it: one that refused to
// make it, or a file in its way.
bool IsOnTheWayToApplicationData(const std::wstring& path) {
  const std::wstring root = ApplicationDataStorage::Instance().GetRootDirectory();
  return !path.empty() && (path == root || root.compare(0, path.size() + 1, path + L"/") == 0);
}

} // namespace

void PlayerNotices::Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason,
                         const FileFault& fault) {
  if (!m_told.insert(cause).second)
    return;
  // The player was told that nothing is saved in this run: what fails in the
  // data folder, or at a folder on its way, follows from it.
  if (tsr::IsSavingNothing() &&
      (IsInApplicationData(fault.path) || IsOnTheWayToApplicationData(fault.path))) {
    LogStream(e_LogRecord_Warning) << L"Not told again (" << textId << L"): " << reason << std::endl;
    return;
  }
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << reason << std::endl;
  for (Notice& notice : m_queued) {
    if (fault.IsNone() || notice.cutShort || notice.fault.path != fault.path ||
        notice.fault.error != fault.error)
      continue;
    if (std::find(notice.textIds.begin(), notice.textIds.end(), textId) == notice.textIds.end())
      notice.textIds.push_back(textId);
    return;
  }
  m_queued.push_back({{textId}, fault});
}

void PlayerNotices::Tell(const std::wstring& cause, const std::wstring& textId, const Exception& reason) {
  Tell(cause, textId, reason.GetText(), FileException::FaultOf(reason));
}

bool PlayerNotices::Attempt(const std::wstring& textId, const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error) << L"Not written (" << textId << L"): " << e.GetText() << std::endl;
    if (!m_toldFailures.count(e.GetText()))
      Tell(textId + L" " + e.GetText(), textId, e);
    return false;
  }
}

void PlayerNotices::ToldAlready(const std::wstring& failure) {
  m_toldFailures.insert(failure);
}

std::vector<std::wstring> PlayerNotices::Take() {
  std::vector<Notice> queued;
  queued.swap(m_queued);
  std::vector<std::wstring> texts;
  for (const Notice& notice : queued)
    texts.push_back(Compose(notice.textIds, notice.fault));
  return texts;
}

void PlayerNotices::Show(ScreenManager& manager) {
  // A box shown while the loop is stopped would end before it is drawn: the
  // texts wait for the game's way out.
  const GameContext& context = manager.GetContext();
  // Bounded by the queue: every pass takes one notice out, or ends. A box
  // cut short was shown: it is not shown again, and stays for Take.
  for (std::size_t next = 0; next < m_queued.size() && context.IsGameLoopRunning();) {
    if (m_queued[next].cutShort) {
      ++next;
      continue;
    }
    Notice notice = m_queued[next];
    m_queued.erase(m_queued.begin() + static_cast<std::ptrdiff_t>(next));
    manager.ShowErrorMessage(Compose(notice.textIds, notice.fault));
    // A stop (the window closed, a signal) ended the box, not the player.
    if (!context.IsGameLoopRunning()) {
      notice.cutShort = true;
      m_queued.insert(m_queued.begin() + static_cast<std::ptrdiff_t>(next), notice);
      return;
    }
  }
}

bool PlayerNotices::IsSavingNothing() const {
  return tsr::IsSavingNothing();
}

void PlayerNotices::ShowNow(ScreenManager& manager, const std::wstring& textId, const Exception& reason) {
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << reason.GetText()
                                 << std::endl;
  manager.ShowErrorMessage(Compose(textId, reason));
}

void PlayerNotices::ShowNow(ScreenManager& manager, const std::wstring& textId, const std::wstring& reason) {
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << reason << std::endl;
  manager.ShowErrorMessage(Compose(textId));
}

namespace {

// Never throws: it is called where a failure is being handled.
std::wstring FrameworkText(const std::wstring& textId) {
  try {
    return TextResourceLoader::Current().Framework().GetText(textId);
  } catch (const Exception&) {
    return L"?" + textId + L"?";
  }
}

// The path as the player finds it: below the home folder from "~".
std::wstring FromHome(const std::wstring& path) {
  std::wstring home;
  try {
    home = FileSystem::Instance().GetDirectoryFinder().GetUserHomeDirectory();
  } catch (const Exception&) {
  }
  if (home.size() > 1 && path.compare(0, home.size(), home) == 0 &&
      (path.size() == home.size() || path[home.size()] == L'/'))
    return L"~" + path.substr(home.size());
  return path;
}

} // namespace

std::wstring PlayerNotices::Compose(const std::wstring& textId, const FileFault& fault) {
  return Compose(std::vector<std::wstring>{textId}, fault);
}

std::wstring PlayerNotices::Compose(const std::wstring& textId, const Exception& reason) {
  return Compose(textId, FileException::FaultOf(reason));
}

std::wstring PlayerNotices::Compose(const std::vector<std::wstring>& textIds, const FileFault& fault) {
  std::wstring text;
  for (const std::wstring& id : textIds)
    text += (text.empty() ? L"" : L" ") + FrameworkText(id);
  const std::wstring line = FileLine(fault);
  return line.empty() ? text : text + L"\n\n" + line;
}

std::wstring PlayerNotices::FileLine(const FileFault& fault) {
  if (fault.IsNone())
    return std::wstring();
  std::wstring path = fault.path;
  while (path.size() > 1 && path.back() == L'/')
    path.pop_back();
  const bool whole = fault.folder && !IsInApplicationData(path);
  const std::wstring name = whole ? FromHome(path) : path.substr(path.rfind(L'/') + 1);
  std::wstring line = FrameworkText(fault.folder ? L"Errors/Folder" : L"Errors/File");
  const std::wstring field = fault.folder ? L"{Folder}" : L"{File}";
  const std::size_t at = line.find(field);
  line = at == std::wstring::npos ? line + L" " + name : line.replace(at, field.size(), name);
  if (!fault.error.empty())
    line += L" (" + fault.error + L")";
  return line;
}

bool PlayerNotices::HasText(const std::wstring& textId) {
  try {
    bool found = false;
    TextResourceLoader::Current().Framework().GetText(textId, &found);
    return found;
  } catch (const Exception&) {
    return false;
  }
}

} // namespace tsr
