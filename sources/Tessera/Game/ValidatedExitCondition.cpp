/*
 * Ends a modal loop when the wrapped condition is met or the game loop no longer runs.
 */
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ValidatedExitCondition.h>

namespace tsr {

bool ValidatedExitCondition::IsModalLoopExitConditionMet() {
  return m_condition.IsModalLoopExitConditionMet() || !m_context.IsGameLoopRunning();
}

} // namespace tsr
