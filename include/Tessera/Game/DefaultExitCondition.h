#pragma once

#include <Tessera/Game/ModalLoopExitCondition.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

namespace tsr {

// Met when the screen quits its loop, the game loop stops, or the main clock
// has advanced by the timeout (0: none); paused time does not count.
class DefaultExitCondition : public ModalLoopExitCondition {
public:
  DefaultExitCondition(Screen& screen, double timeout);
  virtual ~DefaultExitCondition() = default;
  bool IsModalLoopExitConditionMet() override;

private:
  ScreenRefCounterPtr<Screen> m_screen;
  double m_timeout;
  double m_startTime;
};

} // namespace tsr
