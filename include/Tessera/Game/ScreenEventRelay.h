/*
 * Acts as listener and source at once: each event that arrives at a handler is signalled again,
 * under the same handler, to the relay's own listeners. The screen argument passes through
 * unchanged, so they learn which screen the event came from, not which relay carried it.
 */
#pragma once

#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Nucleus/EventSource.h>

namespace tsr {

// Passes the screen events on, all but custom messages.
class ScreenEventRelay : public ScreenEventSink, public EventSourceT<ScreenEventSink> {
public:
  void OnInitScreenLoop(Screen& screen, bool continued) override {
    Signal(&ScreenEventSink::OnInitScreenLoop, screen, continued);
  }
  void OnQuitScreenLoop(Screen& screen) override { Signal(&ScreenEventSink::OnQuitScreenLoop, screen); }
  void OnScreenShow(Screen& screen) override { Signal(&ScreenEventSink::OnScreenShow, screen); }
  void OnScreenHide(Screen& screen) override { Signal(&ScreenEventSink::OnScreenHide, screen); }
  void OnScreenActivate(Screen& screen) override { Signal(&ScreenEventSink::OnScreenActivate, screen); }
  void OnScreenDeactivate(Screen& screen) override { Signal(&ScreenEventSink::OnScreenDeactivate, screen); }
  // The transition comes as a counted pointer by value, so this call holds a reference until its
  // listeners have returned.
  void OnScreenTransitionStarted(Screen& screen, RefCounterPtr<ScreenTransition> transition) override {
    Signal(&ScreenEventSink::OnScreenTransitionStarted, screen, transition);
  }
  void OnScreenTransitionOver(Screen& screen, RefCounterPtr<ScreenTransition> transition) override {
    Signal(&ScreenEventSink::OnScreenTransitionOver, screen, transition);
  }
  // The replacement travels as a plain pointer, so the relay takes no ownership of it.
  void OnScreenRecreate(Screen& screen, Screen* replacement) override {
    Signal(&ScreenEventSink::OnScreenRecreate, screen, replacement);
  }
};

} // namespace tsr
