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
// Notices whose reasons name the same file or folder with the same words
// have one cause: they make one box that says each of their consequences.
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
  // Shows every queued text as an error message; while the game loop is
  // stopped they stay queued.
  void Show(ScreenManager& manager);
  // The data folder could not be made, and the player was told: nothing is
  // saved in this run, and what is told of files below it is only logged.
  void SaveNothingIn(const std::wstring& folder) { m_unmade = folder; }
  bool IsSavingNothing() const { return !m_unmade.empty(); }
  // Shows the composed text of the id and the reason as an error message
  // now; the whole reason goes to the log.
  static void ShowNow(ScreenManager& manager, const std::wstring& textId, const std::wstring& reason);
  // The framework text of the id, in the language chosen now, and below it
  // the file the reason names, by name, with the system's words for what
  // went wrong; the rest of the reason is for the log only.
  static std::wstring Compose(const std::wstring& textId, const std::wstring& reason);
  // The texts of the ids one after the other, then that line.
  static std::wstring Compose(const std::vector<std::wstring>& textIds, const std::wstring& reason);
  // That line, empty when the reason names no file.
  static std::wstring FileLine(const std::wstring& reason);
  // Whether the framework text of the id can be read now.
  static bool HasText(const std::wstring& textId);

private:
  struct Notice {
    std::vector<std::wstring> textIds;
    std::wstring reason;
    std::wstring place;
  };

  // The whole path of the file or folder the reason names, with the system's
  // words; empty when it names none.
  static std::wstring Place(const std::wstring& reason);

  std::set<std::wstring> m_told;
  std::set<std::wstring> m_toldFailures;
  std::vector<Notice> m_queued;
  std::wstring m_unmade;
};

} // namespace tsr
