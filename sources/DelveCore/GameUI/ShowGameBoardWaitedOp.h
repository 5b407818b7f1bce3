#pragma once

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

class GameUIScreen;

// Over once the interface's board stands still.
class ShowGameBoardWaitedOp : public GameWaitedOp {
public:
  explicit ShowGameBoardWaitedOp(GameUIScreen& screen);
  bool IsWaitedOpOver() override;

private:
  tsr::ScreenRefCounterPtr<GameUIScreen> m_screen;
};

} // namespace DelveCore
