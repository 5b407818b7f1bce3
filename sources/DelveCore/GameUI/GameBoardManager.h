#pragma once

#include <DelveCore/GameUI/GameBoard.h>

#include <vector>

namespace DelveCore {

class GameUIScreen;

// Temporary board switches as a stack: they may end in any order, and only
// the end of the top one changes the board shown.
class GameBoardManager {
public:
  struct BoardRecord {
    int token;
    // Shown again when this switch ends; later switches may rewrite it.
    e_GameBoard savedBoard;
    e_GameBoard board;
  };

  explicit GameBoardManager(GameUIScreen& screen) : m_screen(screen) {}
  GameBoardManager(const GameBoardManager&) = delete;
  GameBoardManager& operator=(const GameBoardManager&) = delete;

  // -1 for no board; tokens count up from 1 for the life of the manager.
  int SwitchGameBoard(e_GameBoard board);
  // An unknown token (or -1) does nothing.
  void RestoreGameBoard(int token);
  // The board a level script shows: every switch under way brings it back
  // when it ends, not the board shown before the script asked.
  void KeepShownAfterSwitches(e_GameBoard board);
  // Forgets every switch and shows nothing.
  void Clear() { m_stack.clear(); }
  const std::vector<BoardRecord>& GetRecords() const { return m_stack; }

private:
  std::vector<BoardRecord> m_stack;
  GameUIScreen& m_screen;
  int m_lastToken = 0;
};

} // namespace DelveCore
