/*
 * Wraps a screen while it opens or closes, passing calculation and drawing through to it.
 * CalcScene sends the started notice, then the over notice once IsTransitionOver agrees; a
 * transition with no duration sends both in one frame.
 */
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Graphics/Renderer.h>

namespace tsr {

ScreenTransition::ScreenTransition(Screen& screen, bool open) : m_screen(&screen), m_open(open) {
  screen.GetRenderer().CreateClock(m_clock);
}

ScreenTransition::~ScreenTransition() {
  GetRenderer().ReleaseClock(m_clock);
}

Renderer& ScreenTransition::GetRenderer() const {
  return m_screen->GetRenderer();
}

bool ScreenTransition::CallScreenTransitionStarted() {
  m_screen->TransitionStarted(*this);
  return true;
}

bool ScreenTransition::CallScreenTransitionOver() {
  if (!IsTransitionOver())
    return false;
  m_screen->TransitionOver(*this);
  return true;
}

void ScreenTransition::CalcScene() {
  // The over notice may drop the last reference to this transition, and m_screen is still needed
  // after it.
  const RefCounterPtr<ScreenTransition> self = this;
  if (!m_started)
    m_started = CallScreenTransitionStarted();
  if (m_started && !m_over)
    m_over = CallScreenTransitionOver();
  m_screen->CalcScene();
}

void ScreenTransition::RenderScene() {
  m_screen->RenderScene();
}

} // namespace tsr
