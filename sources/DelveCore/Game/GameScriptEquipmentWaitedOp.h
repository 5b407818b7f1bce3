#pragma once

#include <DelveCore/Game/GameWaitedOp.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class Equipment;

// Over once the item is switched on ("equipment"). While it lives the item
// is the equipment's waited item; its end clears the waited item.
class EquipmentWaitedOp : public GameWaitedOp {
public:
  EquipmentWaitedOp(Equipment& equipment, const std::wstring& item);
  ~EquipmentWaitedOp() override;
  EquipmentWaitedOp(const EquipmentWaitedOp&) = delete;
  EquipmentWaitedOp& operator=(const EquipmentWaitedOp&) = delete;

  const wchar_t* GetWaitedOpId() const override { return L"equipment"; }
  bool IsWaitedOpOver() override;

private:
  tsr::RefCounterPtr<Equipment> m_equipment;
  std::wstring m_item;
};

} // namespace DelveCore
