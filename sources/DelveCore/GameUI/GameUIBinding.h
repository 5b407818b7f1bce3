#pragma once

#include <DelveCore/GameUI/GameBoard.h>
#include <DelveCore/GameUI/UIBinding.h>
#include <DelveCore/Location/PositionBinding.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace DelveCore {

class GameUIScreen;

// A flight into the interface: its board is shown while the flight lasts.
class GameUIBinding : public UIBinding {
public:
  GameUIBinding(GameUIScreen& screen, e_GameBoard board, PositionBinding& position);

  int BeginUIBinding() override;
  void EndUIBinding(int token) override;
  tsr::PointT<float> GetPositionBinding() const override;
  e_GameBoard GetBoard() const { return m_board; }

private:
  tsr::ScreenRefCounterPtr<GameUIScreen> m_screen;
  e_GameBoard m_board;
  tsr::RefCounterPtr<PositionBinding> m_position;
};

} // namespace DelveCore
