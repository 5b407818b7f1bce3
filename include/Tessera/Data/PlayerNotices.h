#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tsr {

class ScreenManager;

// What the player must be told about their progress: a save that failed, a
// document that could not be read or was set aside. Each cause is told once
// a run; the game shows the texts in its message box at its next chance.
class PlayerNotices : public FrameworkSingleton {
public:
  static PlayerNotices& Instance();

  // Queues the framework text of the id with the reason unless the same cause
  // was told already. The text is composed when it is taken, in the language
  // chosen by then: a document may be read before any language is.
  void Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason);
  // The queued texts, oldest first; the queue is emptied.
  std::vector<std::wstring> Take();
  // Runs a write of the player's progress or settings. A tsr::Exception from it
  // is logged and told (the text of the id with the reason) unless its cause
  // was told already; false then, and the caller goes on with what it holds
  // in memory.
  bool Attempt(const std::wstring& textId, const std::function<void()>& write);
  // A failure whose cause the player was told (a write refused to a document
  // that stays where it is): Attempt only logs it.
  void ToldAlready(const std::wstring& failure);
  // Shows every queued text as an error message.
  void Show(ScreenManager& manager);
  // Shows the composed text of the id and the reason as an error message
  // now; the whole reason goes to the log.
  static void ShowNow(ScreenManager& manager, const std::wstring& textId, const std::wstring& reason);
  // The framework text of the id, in the language chosen now, and below it
  // the file the reason names, by name, with the system's words for what
  // went wrong; the rest of the reason is for the log only.
  static std::wstring Compose(const std::wstring& textId, const std::wstring& reason);
  // That line, empty when the reason names no file.
  static std::wstring FileLine(const std::wstring& reason);

private:
  struct Notice {
    std::wstring textId;
    std::wstring reason;
  };

  std::set<std::wstring> m_told;
  std::set<std::wstring> m_toldFailures;
  std::vector<Notice> m_queued;
};

} // namespace tsr
