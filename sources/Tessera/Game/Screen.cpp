/*
 * Runs the life of a game screen: input, clock, activity, transitions and replacement. Window
 * input passes through three relays, which are blocked while the screen is inactive, so SetActive
 * switches input and time together. An opening transition activates the screen when it ends, and a
 * closing one deactivates it when it starts. For these changes and for the screen loop, the
 * screen's own hook runs first and the event sinks hear of it afterwards.
 */
#include <Tessera/Game/Screen.h>

#include "Game/ScreenLife.h"
#include <Tessera/Game/ScreenTransition.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Window/Window.h>

namespace tsr {

Screen::Screen(GameContext& context)
    : m_context(&context), m_keyboardFocus(m_keyboardRelay, context.GetWindow()), m_controlHitIndex(*this),
      m_transitions(2) {
  m_keyboardRelay.AddSink(*this);
  m_mouseRelay.AddSink(*this);
  m_touchRelay.AddSink(*this);
  // The relays are blocked before they are joined to the window, so no input gets through until
  // the first activation.
  SetRelaysBlocked(true);
  Window& window = context.GetWindow();
  window.GetKeyboardInput().GetEventSource().AddSink(m_keyboardRelay);
  window.GetMouseInput().GetEventSource().AddSink(m_mouseRelay);
  window.GetTouchInput().GetEventSource().AddSink(m_touchRelay);
  context.GetRenderer().CreateClock(m_clock);
  m_clock->PauseTime();
}

Screen::~Screen() {
  // Comes first, so that holders of the life token see the screen as gone while the rest is taken
  // down.
  impl::EndScreenLife(*this);
  Window& window = m_context->GetWindow();
  ReleaseEventsTrap();
  window.GetKeyboardInput().GetEventSource().RemoveSink(m_keyboardRelay);
  window.GetMouseInput().GetEventSource().RemoveSink(m_mouseRelay);
  window.GetTouchInput().GetEventSource().RemoveSink(m_touchRelay);
  m_context->GetRenderer().ReleaseClock(m_clock);
}

void Screen::SetRelaysBlocked(bool blocked) {
  m_keyboardRelay.SetBlocked(blocked);
  m_mouseRelay.SetBlocked(blocked);
  m_touchRelay.SetBlocked(blocked);
}

void Screen::SetActive(bool active) {
  if (active == m_active)
    return;
  // Set before the hooks run, so a nested call with the same value returns at once.
  m_active = active;
  if (active) {
    m_clock->ResumeTime();
    SetRelaysBlocked(false);
    if (m_keyboardFocus.GetFocus())
      GetWindow().ShowKeyboard(true);
    OnActivate();
    m_events.Signal(&ScreenEventSink::OnScreenActivate, *this);
  } else {
    ReleaseEventsTrap();
    m_clock->PauseTime();
    SetRelaysBlocked(true);
    GetWindow().ShowKeyboard(false);
    OnDeactivate();
    m_events.Signal(&ScreenEventSink::OnScreenDeactivate, *this);
  }
}

void Screen::TransitionStarted(ScreenTransition& transition) {
  // Holds the transition through the hook and the sinks, even if one of them drops the last other
  // reference.
  const RefCounterPtr<ScreenTransition> held = &transition;
  OnTransitionStarted(transition);
  m_events.Signal(&ScreenEventSink::OnScreenTransitionStarted, *this, held);
  if (transition.IsCloseTransition()) {
    SetActive(false);
    OnScreenHide();
    m_events.Signal(&ScreenEventSink::OnScreenHide, *this);
  }
}

void Screen::TransitionOver(ScreenTransition& transition) {
  const RefCounterPtr<ScreenTransition> held = &transition;
  OnTransitionOver(transition);
  m_events.Signal(&ScreenEventSink::OnScreenTransitionOver, *this, held);
  if (transition.IsOpenTransition()) {
    SetActive(true);
    OnScreenShow();
    m_events.Signal(&ScreenEventSink::OnScreenShow, *this);
  }
}

void Screen::RenderScene() {
  const ObjectZPosition& position = GetRenderer().NextScreenZPosition();
  m_zPosition.frame = position.frame;
  m_zPosition.screen = position.screen;
}

void Screen::InitScreenLoop(bool continued) {
  // A second call does nothing until QuitScreenLoop has run, so the hook and the sinks are told
  // once per loop.
  if (m_loopRunning)
    return;
  m_loopRunning = true;
  OnInitScreenLoop(continued);
  m_events.Signal(&ScreenEventSink::OnInitScreenLoop, *this, continued);
}

void Screen::QuitScreenLoop() {
  m_loopRunning = false;
  OnQuitScreenLoop();
  m_events.Signal(&ScreenEventSink::OnQuitScreenLoop, *this);
}

void Screen::HandleRecreate(Screen* replacement) {
  if (!replacement)
    return;
  GetEvents().Signal(&ScreenEventSink::OnScreenRecreate, *this, replacement);
  // Carried over so that InitScreenLoop does not start the loop a second time on the replacement.
  // Its scene is calculated before it becomes active, and the old screen is switched off first, so
  // the two are not active together.
  replacement->m_loopRunning = m_loopRunning;
  replacement->CalcScene();
  if (IsActive()) {
    SetActive(false);
    replacement->SetActive(true);
  }
  // A sink told next may drop the last reference to this screen; self keeps it alive until the
  // signal is done.
  const RefCounterPtr<Screen> self = this;
  m_screenPtrEvents.Signal(&impl::ScreenPtrEventSink::OnScreenRecreate, *this, replacement);
}

CoordConv Screen::GetCoordConv() const {
  return GetWorldProjection().GetCoordConv(GetWindow());
}

bool Screen::GetProjectedRect(RectT<float>& rect) const {
  const PointT<int> size = GetWindow().GetVideoMode();
  return GetWorldProjection().GetMapRects(size, &rect, nullptr);
}

void Screen::SendCustomMessage(const std::wstring& message) {
  OnCustomMessage(message);
  GetEvents().Signal(&ScreenEventSink::OnScreenCustomMessage, *this, message);
}

// Touch goes with the mouse flag. A false flag leaves an existing trap as it is; SetActive(false)
// and the destructor release all three.
void Screen::SetEventsTrap(bool keyboard, bool mouse) {
  Window& window = GetWindow();
  if (keyboard)
    window.GetKeyboardInput().GetEventSource().SetTrapSink(&m_keyboardRelay);
  if (mouse) {
    window.GetMouseInput().GetEventSource().SetTrapSink(&m_mouseRelay);
    window.GetTouchInput().GetEventSource().SetTrapSink(&m_touchRelay);
  }
}

void Screen::ReleaseEventsTrap() {
  Window& window = GetWindow();
  window.GetKeyboardInput().GetEventSource().ClearTrapSink(&m_keyboardRelay);
  window.GetMouseInput().GetEventSource().ClearTrapSink(&m_mouseRelay);
  window.GetTouchInput().GetEventSource().ClearTrapSink(&m_touchRelay);
}

} // namespace tsr
