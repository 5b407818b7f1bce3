/*
 * Asks the screen on every poll, and counts as over when the screen pointer is null.
 */
#include <DelveCore/GameUI/ShowGameBoardWaitedOp.h>

#include <DelveCore/GameUI/GameUIScreen.h>

namespace DelveCore {

ShowGameBoardWaitedOp::ShowGameBoardWaitedOp(GameUIScreen& screen) : m_screen(&screen) {}

bool ShowGameBoardWaitedOp::IsWaitedOpOver() {
  return !m_screen || m_screen->IsShowGameBoardAnimationOverImpl();
}

} // namespace DelveCore
