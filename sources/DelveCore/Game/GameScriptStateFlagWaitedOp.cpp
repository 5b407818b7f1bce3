/*
 * Lets a script wait for a game state flag, which is read afresh at each check.
 */
#include <DelveCore/Game/GameScriptStateFlagWaitedOp.h>

#include <DelveCore/Game/GameState.h>

namespace DelveCore {

StateFlagWaitedOp::StateFlagWaitedOp(GameState& state, const std::wstring& flag)
    : m_state(&state), m_flag(flag) {}

bool StateFlagWaitedOp::IsWaitedOpOver() {
  return m_state->GetStateFlag(m_flag);
}

} // namespace DelveCore
