/*
 * Switches a board between a task panel and an optional placeholder object. The score text and the
 * visible height both follow from whether a task panel is set.
 */
#include <Mirewood/TaskBoard.h>

#include <DelveCore/HOTaskUI/HOPanel.h>

#include <Tessera/Game/Objects/TPackedImage.h>
#include <Tessera/Game/Objects/TPanel.h>

namespace Mirewood {

TaskBoard::TaskBoard(tsr::TPanel& panel) : Board(panel) {
  if (panel.GetObjectList().GetObject(L"BoardEmpty", m_empty))
    m_empty->SetEnabled(true);
  else
    m_empty = nullptr;
}

TaskBoard::~TaskBoard() = default;

void TaskBoard::SetHOTaskPanel(DelveCore::HOPanel* panel) {
  // The old panel is disabled before the new one is enabled, so setting the same panel again
  // leaves it enabled.
  if (m_taskPanel)
    m_taskPanel->GetTPanel().SetEnabled(false);
  m_taskPanel = panel;
  if (m_empty)
    m_empty->SetEnabled(!m_taskPanel);
  if (m_taskPanel)
    m_taskPanel->GetTPanel().SetEnabled(true);
}

std::wstring TaskBoard::GetScore() const {
  if (m_taskPanel && m_taskPanel->IsScoreVisible())
    return m_taskPanel->GetScore();
  return std::wstring();
}

float TaskBoard::GetContainerPanelVisibleHeight() const {
  if (m_taskPanel || !m_empty)
    return GetTPanel().GetHeight();
  // A picture bottom at 300 and a panel top at 100 give 200.
  return m_empty->GetGraphic()->GetPlacementRect(true).bottom - GetTPanel().GetPlacementRect(true).top;
}

} // namespace Mirewood
