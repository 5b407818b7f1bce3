#include <DelveCore/GameUI/EquipmentPanel.h>

#include <DelveCore/Game/GameState.h>
#include <DelveCore/GameUI/GameUIPanels.h>

namespace DelveCore {

EquipmentPanel::EquipmentPanel(GameState& state, tsr::Screen& screen)
    : m_state(&state), m_panel(CreateGameUIPanel(screen, L"Equipment/TPanel/EquipmentUIPanel")),
      m_centre(new PositionBindingTObject(*m_panel)) {}

EquipmentPanel::~EquipmentPanel() = default;

} // namespace DelveCore
