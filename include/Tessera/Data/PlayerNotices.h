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

  // Queues the text unless the same cause was told already.
  void Tell(const std::wstring& cause, const std::wstring& text);
  // The same for the framework text of the id with the reason (see Compose),
  // looked up when taken: a cause found before the language is chosen is
  // told in it.
  void Tell(const std::wstring& cause, const std::wstring& textId, const std::wstring& reason);
  // The queued texts, oldest first; the queue is emptied.
  std::vector<std::wstring> Take();
  // Runs a write of the player's progress or settings. A tsr::Exception from it
  // is logged and told (the text of the id with the reason); false then, and
  // the caller goes on with what it holds in memory.
  bool Attempt(const std::wstring& textId, const std::function<void()>& write);
  // Shows every queued text as an error message.
  void Show(ScreenManager& manager);

  // The framework text of the id with the reason on a line of its own.
  static std::wstring Compose(const std::wstring& textId, const std::wstring& reason);

private:
  struct Notice {
    std::wstring textId; // none: the text is told as it stands
    std::wstring text;   // the text, or the reason that goes with the id
  };

  std::set<std::wstring> m_told;
  std::vector<Notice> m_queued;
};

} // namespace tsr
