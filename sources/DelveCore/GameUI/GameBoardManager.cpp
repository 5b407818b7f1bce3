/*
 * Keeps temporary board switches as records, each with the board to show when it ends.
 * SwitchGameBoard pushes a record and returns its token; RestoreGameBoard takes that token back
 * and either shows the saved board or hands it to the record above.
 */
#include <DelveCore/GameUI/GameBoardManager.h>

#include <DelveCore/GameUI/GameUIScreen.h>

#include <algorithm>

namespace DelveCore {

int GameBoardManager::SwitchGameBoard(e_GameBoard board) {
  if (board == e_GameBoard_None)
    return -1;
  const int token = ++m_lastToken;
  e_GameBoard shown = m_screen.GetShownGameBoardImpl();
  BoardRecord record{token, shown, board};
  // With nothing shown and no switch under way, the new board saves itself, so it stays after the
  // switch ends.
  if (shown == e_GameBoard_None && m_stack.empty()) {
    record.savedBoard = board;
    shown = board;
  }
  // The inventory stays on screen while an earlier switch still wants it.
  if (!(board == e_GameBoard_Tasks && !m_stack.empty() && shown == e_GameBoard_Inventory))
    m_screen.ShowGameBoard(board);
  m_stack.push_back(record);
  // Once every switch has ended, the task list comes back.
  if (board == e_GameBoard_Tasks)
    m_stack.front().savedBoard = e_GameBoard_Tasks;
  return token;
}

void GameBoardManager::KeepShownAfterSwitches(e_GameBoard board) {
  for (BoardRecord& record : m_stack)
    record.savedBoard = board;
}

void GameBoardManager::RestoreGameBoard(int token) {
  const auto found = std::find_if(m_stack.begin(), m_stack.end(),
                                  [token](const BoardRecord& record) { return record.token == token; });
  if (found == m_stack.end())
    return;
  const e_GameBoard saved = found->savedBoard;
  const bool top = found + 1 == m_stack.end();
  const auto next = m_stack.erase(found);
  if (saved == e_GameBoard_None)
    return;
  // If token 1 saved the tasks and token 2 the inventory, ending 1 first makes 2 save the tasks.
  if (!top)
    next->savedBoard = saved;
  else if (!m_screen.IsGameBoardEmpty(saved))
    m_screen.ShowGameBoard(saved);
}

} // namespace DelveCore
