#include <Tessera/Data/PlayerNotices.h>

#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(PlayerNotices)

void PlayerNotices::Tell(const std::wstring& cause, const std::wstring& text) {
  if (!m_told.insert(cause).second)
    return;
  LogStream(e_LogRecord_Warning) << L"The player is told: " << text << std::endl;
  m_queued.push_back({std::wstring(), text});
}

void PlayerNotices::Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason) {
  if (!m_told.insert(cause).second)
    return;
  LogStream(e_LogRecord_Warning) << L"The player is told " << textId << L": " << reason << std::endl;
  m_queued.push_back({textId, reason});
}

bool PlayerNotices::Attempt(const std::wstring& textId, const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const Exception& e) {
    LogStream(e_LogRecord_Error) << L"Not written (" << textId << L"): " << e.GetText() << std::endl;
    Tell(textId + L" " + e.GetText(), Compose(textId, e.GetText()));
    return false;
  }
}

std::vector<std::wstring> PlayerNotices::Take() {
  std::vector<Notice> queued;
  queued.swap(m_queued);
  std::vector<std::wstring> texts;
  for (const Notice& notice : queued)
    texts.push_back(notice.textId.empty() ? notice.text : Compose(notice.textId, notice.text));
  return texts;
}

void PlayerNotices::Show(ScreenManager& manager) {
  for (const std::wstring& text : Take())
    manager.ShowErrorMessage(text);
}

// Never throws: it is called where a failure is being handled.
std::wstring PlayerNotices::Compose(const std::wstring& textId, const std::wstring& reason) {
  std::wstring text;
  try {
    text = TextResourceLoader::Current().Framework().GetText(textId);
  } catch (const Exception&) {
    text = L"?" + textId + L"?";
  }
  return reason.empty() ? text : text + L"\n\n" + reason;
}

} // namespace tsr
