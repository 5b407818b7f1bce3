#include <Tessera/Window/KeyboardFocus.h>
#include <Tessera/Window/Window.h>

namespace tsr {

KeyboardFocus::KeyboardFocus(EventSourceT<KeyboardInputEventSink>& source, Window& window)
    : m_source(source), m_window(&window) {}

KeyboardFocus::~KeyboardFocus() {
  if (m_focus)
    m_source.RemoveSink(*m_focus);
}

void KeyboardFocus::SetFocus(KeyboardInputEventSink* sink) {
  if (sink && sink == m_focus) {
    // Focused again: it is called after every other sink from now on.
    m_source.MoveSinkToEnd(*sink);
  } else {
    if (m_focus)
      m_source.RemoveSink(*m_focus);
    m_focus = sink;
    if (m_focus)
      m_source.AddSink(*m_focus);
  }
  m_window->ShowKeyboard(m_focus != nullptr);
}

} // namespace tsr
