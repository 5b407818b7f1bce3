#pragma once

#include <DelveCore/GameUI/UIBinding.h>
#include <DelveCore/Location/PositionBinding.h>

namespace DelveCore {

// Where found objects fly: an entry of the task panel, the inventory or the
// equipment. Each may be null.
class HOBinding {
public:
  virtual tsr::RefCounterPtr<UIBinding>
  GetTaskBinding(const tsr::RefCounterPtr<PositionBinding>& position) const = 0;
  virtual tsr::RefCounterPtr<UIBinding> GetInventoryBinding() const = 0;
  virtual tsr::RefCounterPtr<UIBinding> GetEquipmentBinding() const = 0;

protected:
  ~HOBinding() = default;
};

} // namespace DelveCore
