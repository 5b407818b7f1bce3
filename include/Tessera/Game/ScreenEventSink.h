#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

class Screen;
class ScreenTransition;

// What happens to a screen; every handler is empty by default.
class ScreenEventSink {
public:
  virtual void OnInitScreenLoop(Screen& /*screen*/, bool /*continued*/) {}
  virtual void OnQuitScreenLoop(Screen& /*screen*/) {}
  virtual void OnScreenShow(Screen& /*screen*/) {}
  virtual void OnScreenHide(Screen& /*screen*/) {}
  virtual void OnScreenActivate(Screen& /*screen*/) {}
  virtual void OnScreenDeactivate(Screen& /*screen*/) {}
  virtual void OnScreenTransitionStarted(Screen& /*screen*/, RefCounterPtr<ScreenTransition> /*transition*/) {
  }
  virtual void OnScreenTransitionOver(Screen& /*screen*/, RefCounterPtr<ScreenTransition> /*transition*/) {}
  virtual void OnScreenRecreate(Screen& /*screen*/, Screen* /*replacement*/) {}
  virtual void OnScreenCustomMessage(Screen& /*screen*/, const std::wstring& /*message*/) {}

protected:
  ~ScreenEventSink() = default;
};

} // namespace tsr
