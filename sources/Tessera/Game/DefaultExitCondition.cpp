/*
 * Ends a modal loop once the screen's loop or the game loop stops, or when the timeout, counted
 * from construction, has passed.
 */
#include <Tessera/Game/DefaultExitCondition.h>

namespace tsr {

DefaultExitCondition::DefaultExitCondition(Screen& screen, double timeout)
    : m_screen(&screen), m_timeout(timeout), m_startTime(screen.GetRenderer().GetMainClock().GetTime()) {}

bool DefaultExitCondition::IsModalLoopExitConditionMet() {
  if (!m_screen->IsScreenLoopRunning() || !m_screen->GetContext().IsGameLoopRunning())
    return true;
  // Zero means no time limit.
  if (m_timeout == 0)
    return false;
  return m_screen->GetRenderer().GetMainClock().GetTime() - m_startTime >= m_timeout;
}

} // namespace tsr
