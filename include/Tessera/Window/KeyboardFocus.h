#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/KeyboardInput.h>

namespace tsr {

class Window;

// Lets one sink at a time hold a keyboard source; shows the on-screen
// keyboard while a sink has the focus.
class KeyboardFocus {
public:
  KeyboardFocus(EventSourceT<KeyboardInputEventSink>& source, Window& window);
  ~KeyboardFocus();
  KeyboardFocus(const KeyboardFocus&) = delete;
  KeyboardFocus& operator=(const KeyboardFocus&) = delete;

  void SetFocus(KeyboardInputEventSink* sink);
  KeyboardInputEventSink* GetFocus() const { return m_focus; }

private:
  EventSourceT<KeyboardInputEventSink>& m_source;
  KeyboardInputEventSink* m_focus = nullptr;
  RefCounterPtr<Window> m_window;
};

} // namespace tsr
