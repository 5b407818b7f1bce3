/*
 * Marks an item as the one the equipment waits for and polls whether it is active. The mark lasts
 * as long as the operation.
 */
#include <DelveCore/Game/GameScriptEquipmentWaitedOp.h>

#include <DelveCore/Game/Equipment.h>

namespace DelveCore {

EquipmentWaitedOp::EquipmentWaitedOp(Equipment& equipment, const std::wstring& item)
    : m_equipment(&equipment), m_item(item) {
  m_equipment->SetWaitedEquipment(m_item);
}

EquipmentWaitedOp::~EquipmentWaitedOp() {
  m_equipment->SetWaitedEquipment(std::wstring());
}

bool EquipmentWaitedOp::IsWaitedOpOver() {
  return m_equipment->IsItemActive(m_item);
}

} // namespace DelveCore
