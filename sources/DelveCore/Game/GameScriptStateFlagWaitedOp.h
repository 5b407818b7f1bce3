#pragma once

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class GameState;

// Over once the game state's flag is set; its id is the flag name.
class StateFlagWaitedOp : public GameWaitedOp {
public:
  StateFlagWaitedOp(GameState& state, const std::wstring& flag);
  const wchar_t* GetWaitedOpId() const override { return m_flag.c_str(); }
  bool IsWaitedOpOver() override;

private:
  tsr::RefCounterPtr<GameState> m_state;
  std::wstring m_flag;
};

} // namespace DelveCore
