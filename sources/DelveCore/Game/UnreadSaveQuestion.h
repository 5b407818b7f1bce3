#pragma once

#include <Tessera/Game/MessageDefinition.h>
#include <Tessera/Game/ModalResult.h>

namespace tsr {
class ScreenManager;
} // namespace tsr

namespace DelveCore {

class GameState;

// What the player is asked while a saved game cannot be read and nothing is
// saved: after a load that went back to an older game, and again at quit.
// "Wait" keeps things as they are until the newest saved game reads again;
// "Go on" sets the unread ones aside and saves from now on (at quit: now).
// Where there is no older game to go on from, the quit only says that this
// game is not saved.
class UnreadSaveQuestion {
public:
  enum e_Moment { e_Moment_Loaded, e_Moment_Quit };

  UnreadSaveQuestion(GameState& state, e_Moment moment) : m_state(state), m_moment(moment) {}

  // After a load: a newer saved game could not be read. At quit: saving is off.
  bool IsDue() const;
  // "Go on" is Yes, "Wait" is No; the plain notice at quit has OK.
  tsr::MessageDefinition GetMessage() const;
  // What is said at quit where nothing can be asked: this game is not saved.
  std::wstring GetStatement() const;
  // Yes sets the unread saves aside (a failure is told) and, at quit, saves.
  void Answer(tsr::e_ModalResult answer);
  // Shows the box when due and acts on the answer; a box that cannot be
  // shown waits.
  void Ask(tsr::ScreenManager& manager);

private:
  GameState& m_state;
  e_Moment m_moment;
};

} // namespace DelveCore
