#pragma once

namespace tsr {

// Tells a modal loop when to stop.
class ModalLoopExitCondition {
public:
  virtual bool IsModalLoopExitConditionMet() = 0;

protected:
  ~ModalLoopExitCondition() = default;
};

} // namespace tsr
