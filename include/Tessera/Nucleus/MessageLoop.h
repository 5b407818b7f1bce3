#pragma once

union SDL_Event;

namespace tsr {

namespace impl {
// Receives every system event the message loop takes; set by the window layer.
class SystemEventDispatcher {
public:
  virtual void DispatchSystemEvent(const SDL_Event& event) = 0;

protected:
  ~SystemEventDispatcher() = default;
};

// Null removes the dispatcher; events are then dropped.
void SetSystemEventDispatcher(SystemEventDispatcher* dispatcher);
SystemEventDispatcher* GetSystemEventDispatcher();
} // namespace impl

// Takes the system's pending events and hands them to the dispatcher.
class MessageLoop {
public:
  explicit MessageLoop(bool waitMode) : m_waitMode(waitMode) {}
  void SetWaitMode(bool waitMode) { m_waitMode = waitMode; }
  bool GetWaitMode() const { return m_waitMode; }
  // Returns when no event is pending. With wait mode on and mayWait true it
  // waits for each next event instead; the wait mode is read before each one.
  void ProcessMessages(bool mayWait);

private:
  bool m_waitMode;
};

} // namespace tsr
