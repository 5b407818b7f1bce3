#pragma once

#include <Tessera/Game/ModalLoop.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Nucleus/MessageLoop.h>
#include <Tessera/Window/Window.h>

namespace tsr {

// The frame loop on the window system's messages: draw, process messages,
// calculate, display, and with the cap keep each cycle at least 1/60 s long.
// While the window is inactive the message processing blocks, except on the
// fixed-step clock of a bounded run, where no event may ever come.
class SystemModalLoop : public ModalLoop, public WindowEventSink {
public:
  static constexpr double c_FramePeriod = 1.0 / 60.0;

  explicit SystemModalLoop(Screen& root);
  ~SystemModalLoop() override;

  void RunModalLoop(ModalLoopExitCondition& condition, bool limitFrameRate, bool allowWait) override;
  void OneCycle(bool allowWait) override { GameCycle(allowWait); }
  void ProcessMessages(bool allowWait) override { m_messageLoop.ProcessMessages(allowWait); }

  void OnWindowWantToClose(Window& window, bool force) override;
  void OnWindowActivityChanged(Window& window) override;

private:
  void Sleep(double elapsed);
  void WaitCycle(bool limit);
  void RenderScene();
  void CalcScene(bool allowWait);
  void GameCycle(bool allowWait);

  ScreenRefCounterPtr<Screen> m_root;
  MessageLoop m_messageLoop;
  double m_previousCycleTime = 0;
  RefCounterPtr<Window> m_window;
};

} // namespace tsr
