#pragma once

#include <Mirewood/Board.h>

#include <DelveCore/GameUI/ScoreCalculator.h>

namespace DelveCore {
class HOPanel;
}

namespace tsr {
class TPackedImage;
}

namespace Mirewood {

// Carries the panel of the current task and gives its score text.
class TaskBoard : public Board, public DelveCore::ScoreCalculator {
public:
  explicit TaskBoard(tsr::TPanel& panel);
  ~TaskBoard() override;

  DelveCore::e_GameBoard GetDisplayType() const override { return DelveCore::e_GameBoard_Tasks; }
  // Without a task only the empty-board picture shows, when there is one.
  float GetContainerPanelVisibleHeight() const override;
  std::wstring GetScore() const override;

  void SetHOTaskPanel(DelveCore::HOPanel* panel);
  DelveCore::HOPanel* GetHOTaskPanel() const { return m_taskPanel.Get(); }

private:
  tsr::RefCounterPtr<DelveCore::HOPanel> m_taskPanel;
  tsr::RefCounterPtr<tsr::TPackedImage> m_empty;
};

} // namespace Mirewood
