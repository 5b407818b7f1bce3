#pragma once

#include <Tessera/Game/ModalLoop.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Window/Window.h>

namespace tsr {

// Starts the frame loops over the root screen: a screen's loop until it
// quits, a timeout passes or the game loop stops, or a loop on a condition.
class GameLoopRunner : public WindowEventSink {
public:
  GameLoopRunner(Screen& root, ModalLoopFactory* factory);
  virtual ~GameLoopRunner() = default;
  GameLoopRunner(const GameLoopRunner&) = delete;
  GameLoopRunner& operator=(const GameLoopRunner&) = delete;

  // Null runs the root screen's loop.
  void Run(Screen* screen, double timeout);
  void ContinueRun(Screen* screen, double timeout);
  void Run(double timeout) { Run(nullptr, timeout); }
  void Run(ModalLoopExitCondition& condition);
  void ProcessMessagesNow();
  void RenderNow();

private:
  void RunImpl(Screen* screen, bool continued, double timeout);

  ScreenRefCounterPtr<Screen> m_root;
  RefCounterPtr<ModalLoop> m_loop;
};

} // namespace tsr
