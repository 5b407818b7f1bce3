#include <Tessera/Data/PlayerNotices.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

#include <algorithm>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(PlayerNotices)

void PlayerNotices::Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason) {
  if (!m_told.insert(cause).second)
    return;
  const std::wstring place = Place(reason);
  // The player was told that nothing is saved below a data folder that could
  // not be made.
  if (IsSavingNothing() && place.compare(0, m_unmade.size() + 1, m_unmade + L"/") == 0) {
    LogStream(e_LogRecord_Warning) << L"Not told again (" << textId << L"): " << reason << std::endl;
    return;
  }
  LogStream(e_LogRecord_Warning) << L"The player is told (" << textId << L"): " << reason << std::endl;
  for (Notice& notice : m_queued) {
    if (place.empty() || notice.place != place)
      continue;
    if (std::find(notice.textIds.begin(), notice.textIds.end(), textId) == notice.textIds.end())
      notice.textIds.push_back(textId);
    return;
  }
  m_queued.push_back({{textId}, reason, place});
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
    texts.push_back(Compose(notice.textIds, notice.reason));
  return texts;
}

void PlayerNotices::Show(ScreenManager& manager) {
  // A box shown now would end before it is drawn: the texts wait for the
  // game's way out.
  if (!manager.GetContext().IsGameLoopRunning())
    return;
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
  return Compose(std::vector<std::wstring>{textId}, reason);
}

std::wstring PlayerNotices::Compose(const std::vector<std::wstring>& textIds, const std::wstring& reason) {
  std::wstring text;
  for (const std::wstring& id : textIds)
    text += (text.empty() ? L"" : L" ") + FrameworkText(id);
  const std::wstring line = FileLine(reason);
  return line.empty() ? text : text + L"\n\n" + line;
}

namespace {

// What a reason says of the file it names.
struct NamedFile {
  std::wstring path; // empty: the reason names none
  bool folder = false;
  std::wstring words;
};

// The first quoted absolute path of the reason is the file (or the folder,
// when the reason calls it one); the file system's errors end with the
// system's words after it: ... "<path>". <words>.
NamedFile FindNamedFile(const std::wstring& reason) {
  NamedFile named;
  std::size_t open = 0;
  std::size_t close = 0;
  // Bounded by the reason: every pass starts after the last quote found.
  for (;;) {
    open = reason.find(L'"', close);
    close = open == std::wstring::npos ? open : reason.find(L'"', open + 1);
    if (close == std::wstring::npos)
      return named;
    if (reason.compare(open + 1, 1, L"/") == 0)
      break;
    ++close;
  }
  named.path = reason.substr(open + 1, close - open - 1);
  while (named.path.size() > 1 && named.path.back() == L'/')
    named.path.pop_back();
  const auto before = [&](const std::wstring& word) {
    return open >= word.size() && reason.compare(open - word.size(), word.size(), word) == 0;
  };
  named.folder = before(L"folder ") || before(L"directory ");
  // The system's words: after the file, or after a later path of the reason
  // (a damaged file that could not be moved: ... to "<path>". <words>).
  for (std::size_t quote = close; quote != std::wstring::npos; quote = reason.find(L'"', quote + 1)) {
    if (reason.compare(quote, 3, L"\". ") != 0)
      continue;
    named.words = reason.substr(quote + 3, reason.find(L'\n', quote) - quote - 3);
    while (!named.words.empty() && (named.words.back() == L'.' || named.words.back() == L' '))
      named.words.pop_back();
    break;
  }
  return named;
}

} // namespace

std::wstring PlayerNotices::FileLine(const std::wstring& reason) {
  const NamedFile named = FindNamedFile(reason);
  if (named.path.empty())
    return std::wstring();
  const std::wstring name = named.path.substr(named.path.rfind(L'/') + 1);
  std::wstring line = FrameworkText(named.folder ? L"Errors/Folder" : L"Errors/File");
  const std::wstring field = named.folder ? L"{Folder}" : L"{File}";
  const std::size_t at = line.find(field);
  line = at == std::wstring::npos ? line + L" " + name : line.replace(at, field.size(), name);
  if (!named.words.empty())
    line += L" (" + named.words + L")";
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

std::wstring PlayerNotices::Place(const std::wstring& reason) {
  const NamedFile named = FindNamedFile(reason);
  return named.path.empty() ? std::wstring() : named.path + L"\n" + named.words;
}

} // namespace tsr
