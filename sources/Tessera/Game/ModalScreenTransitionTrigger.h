#pragma once

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TransitionTrigger.h>

namespace tsr {
namespace impl {

// Starts a shade's fade in when the modal popup becomes active, and its
// fade out when the popup quits its loop. A popup that quits before it
// was ever active starts both, so the shade always ends.
class ModalScreenTransitionTrigger : public TransitionTrigger, private ScreenEventSink {
public:
  ModalScreenTransitionTrigger(Screen& modal, bool opening);
  ~ModalScreenTransitionTrigger() override;

  bool IsTransitionStarted() const override { return m_started; }

private:
  void OnScreenRecreate(Screen& screen, Screen* replacement) override;
  void OnScreenActivate(Screen& screen) override;
  void OnQuitScreenLoop(Screen& screen) override;

  ScreenRefCounterPtr<Screen> m_modal;
  Screen* m_subscribed;
  bool m_opening;
  bool m_started = false;
};

} // namespace impl
} // namespace tsr
