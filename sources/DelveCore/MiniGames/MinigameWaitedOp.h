#pragma once

#include <DelveCore/MiniGames/MinigameEffectsScreen.h>
#include <DelveCore/MiniGames/MinigameHost.h>
#include <DelveCore/MiniGames/MinigameLoader.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

// Keeps a script waiting while a mini-game is played in the location, and
// stores the mini-game's state in the game state when it ends or is left,
// and before every save.
class MinigameWaitedOp : public tsr::RefCounter {
public:
  MinigameWaitedOp(MinigameHost& host, const std::wstring& id, MinigameLoader& loader);
  ~MinigameWaitedOp() override;

  bool IsWaitedOpOver();
  void QuitMinigame();
  // Writes the running puzzle's state, as the player made it, into the game
  // state; nothing once the puzzle is over.
  void WriteState();
  MinigameEffectsScreen* GetRunningPuzzle() const { return m_running.Get(); }

private:
  MinigameHost& m_host;
  std::wstring m_id;
  tsr::RefCounterPtr<MinigameLoader> m_loader;
  tsr::ScreenRefCounterPtr<MinigameEffectsScreen> m_running;
};

} // namespace DelveCore
