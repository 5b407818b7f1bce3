#pragma once

#include <Tessera/Game/ModalLoopExitCondition.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Screen;

// Produces frames over a root screen until an exit condition holds.
class ModalLoop : public RefCounter {
public:
  ~ModalLoop() override = default;
  virtual void RunModalLoop(ModalLoopExitCondition& condition, bool limitFrameRate, bool allowWait) = 0;
  // One whole frame: draw, messages, calculation, display.
  virtual void OneCycle(bool allowWait) = 0;
  virtual void ProcessMessages(bool /*allowWait*/) {}
};

// Makes the loop a game runs on; a null factory selects the system loop.
class ModalLoopFactory {
public:
  virtual void CreateModalLoop(Screen& root, RefCounterPtr<ModalLoop>& loop) = 0;

protected:
  ~ModalLoopFactory() = default;
};

} // namespace tsr
