/*
 * Ties a flight to a board switch: BeginUIBinding returns the token that EndUIBinding needs to
 * undo that switch, while the position comes from the wrapped binding. Without a screen, beginning
 * gives -1.
 */
#include <DelveCore/GameUI/GameUIBinding.h>

#include <DelveCore/GameUI/GameUIScreen.h>

namespace DelveCore {

GameUIBinding::GameUIBinding(GameUIScreen& screen, e_GameBoard board, PositionBinding& position)
    : m_screen(&screen), m_board(board), m_position(&position) {}

int GameUIBinding::BeginUIBinding() {
  return m_screen ? m_screen->m_boardManager.SwitchGameBoard(m_board) : -1;
}

void GameUIBinding::EndUIBinding(int token) {
  if (m_screen)
    m_screen->m_boardManager.RestoreGameBoard(token);
}

tsr::PointT<float> GameUIBinding::GetPositionBinding() const {
  return m_position->GetPositionBinding();
}

} // namespace DelveCore
