#include <Tessera/Data/PlayerNotices.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(PlayerNotices)

void PlayerNotices::Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason) {
  if (!m_told.insert(cause).second)
    return;
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << reason << std::endl;
  m_queued.push_back({textId, reason});
}

bool PlayerNotices::Attempt(const std::wstring& textId, const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error) << L"Not written (" << textId << L"): " << e.GetText() << std::endl;
    if (!m_toldFailures.count(e.GetText()))
      Tell(textId + L" " + e.GetText(), textId, e.GetText());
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
    texts.push_back(Compose(notice.textId, notice.reason));
  return texts;
}

void PlayerNotices::Show(ScreenManager& manager) {
  for (const std::wstring& text : Take())
    manager.ShowErrorMessage(text);
}

void PlayerNotices::ShowNow(ScreenManager& manager, const std::wstring& textId, const std::wstring& reason) {
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << reason << std::endl;
  manager.ShowErrorMessage(Compose(textId, reason));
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

} // namespace

std::wstring PlayerNotices::Compose(const std::wstring& textId, const std::wstring& reason) {
  const std::wstring text = FrameworkText(textId);
  const std::wstring line = FileLine(reason);
  return line.empty() ? text : text + L"\n\n" + line;
}

// The first quoted absolute path of the reason is the file (or the folder,
// when the reason calls it one); the file system's errors end with the
// system's words after it: ... "<path>". <words>.
std::wstring PlayerNotices::FileLine(const std::wstring& reason) {
  std::size_t open = 0;
  std::size_t close = 0;
  // Bounded by the reason: every pass starts after the last quote found.
  for (;;) {
    open = reason.find(L'"', close);
    close = open == std::wstring::npos ? open : reason.find(L'"', open + 1);
    if (close == std::wstring::npos)
      return std::wstring();
    if (reason.compare(open + 1, 1, L"/") == 0)
      break;
    ++close;
  }
  std::wstring name = reason.substr(open + 1, close - open - 1);
  while (name.size() > 1 && name.back() == L'/')
    name.pop_back();
  name = name.substr(name.rfind(L'/') + 1);
  const auto before = [&](const std::wstring& word) {
    return open >= word.size() && reason.compare(open - word.size(), word.size(), word) == 0;
  };
  const bool folder = before(L"folder ") || before(L"directory ");
  std::wstring line = FrameworkText(folder ? L"Errors/Folder" : L"Errors/File");
  const std::wstring field = folder ? L"{Folder}" : L"{File}";
  const std::size_t at = line.find(field);
  line = at == std::wstring::npos ? line + L" " + name : line.replace(at, field.size(), name);
  // The system's words: after the file, or after a later path of the reason
  // (a damaged file that could not be moved: ... to "<path>". <words>).
  for (std::size_t quote = close; quote != std::wstring::npos; quote = reason.find(L'"', quote + 1)) {
    if (reason.compare(quote, 3, L"\". ") != 0)
      continue;
    std::wstring words = reason.substr(quote + 3, reason.find(L'\n', quote) - quote - 3);
    while (!words.empty() && (words.back() == L'.' || words.back() == L' '))
      words.pop_back();
    if (!words.empty())
      line += L" (" + words + L")";
    break;
  }
  return line;
}

} // namespace tsr
