#pragma once

namespace tsr {

class Screen;

namespace impl {

// Told when the screen it points at is replaced by a fresh copy.
class ScreenPtrEventSink {
public:
  virtual void OnScreenRecreate(Screen& screen, Screen* replacement) = 0;

protected:
  ~ScreenPtrEventSink() = default;
};

} // namespace impl
} // namespace tsr
