#pragma once

#include <Tessera/Nucleus/FileFault.h>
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
// Notices about the same file or folder with the same system's words have
// one cause: they make one box that says each of their consequences. A
// notice about no file is a box of its own.
class PlayerNotices : public FrameworkSingleton {
public:
  static PlayerNotices& Instance();

  // Queues the framework text of the id unless the same cause was told
  // already. The reason goes to the log; the box names the file or folder of
  // the fault with the system's words. The text is composed when it is
  // taken, in the language chosen by then: a document may be read before any
  // language is.
  void Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason,
            const FileFault& fault = FileFault());
  // The same with the exception's text and fault.
  void Tell(const std::wstring& cause, const std::wstring& textId, const Exception& reason);
  // The queued texts, oldest first; the queue is emptied.
  std::vector<std::wstring> Take();
  // Runs a write of the player's progress or settings. A tsr::Exception from it
  // is logged and told (the text of the id with the exception's fault) unless
  // its cause was told already; false then, and the caller goes on with what
  // it holds in memory.
  bool Attempt(const std::wstring& textId, const std::function<void()>& write);
  // A failure whose cause the player was told (a write refused to a document
  // that stays where it is): Attempt only logs it.
  void ToldAlready(const std::wstring& failure);
  // Shows the queued texts as error messages, oldest first; each leaves the
  // queue once its box is answered. While the game loop is stopped, and after
  // a stop that cut a box short, that box and the rest stay queued; the box
  // cut short is never shown again: it waits for Take.
  void Show(ScreenManager& manager);
  // Whether this run saves nothing: the application data storage's word.
  bool IsSavingNothing() const;
  // Shows the composed text of the id and the fault as an error message now;
  // the whole reason goes to the log.
  static void ShowNow(ScreenManager& manager, const std::wstring& textId, const Exception& reason);
  // The same for a reason that concerns no file.
  static void ShowNow(ScreenManager& manager, const std::wstring& textId, const std::wstring& reason);
  // The framework text of the id, in the language chosen now, and below it
  // the file or folder of the fault with the system's words.
  static std::wstring Compose(const std::wstring& textId, const FileFault& fault = FileFault());
  static std::wstring Compose(const std::wstring& textId, const Exception& reason);
  // The texts of the ids one after the other, then that line.
  static std::wstring Compose(const std::vector<std::wstring>& textIds, const FileFault& fault);
  // That line, empty for no fault. A file, or a folder of the game's own data,
  // is named by its name; another folder (one the player must set right) by
  // its whole path, from the home folder as ~/...
  static std::wstring FileLine(const FileFault& fault);
  // Whether the framework text of the id can be read now.
  static bool HasText(const std::wstring& textId);

private:
  struct Notice {
    std::vector<std::wstring> textIds;
    FileFault fault;
    // Its box was shown and ended by a stop.
    bool cutShort = false;
  };

  std::set<std::wstring> m_told;
  std::set<std::wstring> m_toldFailures;
  std::vector<Notice> m_queued;
};

} // namespace tsr
