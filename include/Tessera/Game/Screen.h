/*
 * Ties a subclass's scene to the services of a shared game context and to the input, clock and
 * events of its own. Subclasses must supply Recreate and CalcScene; the other virtual methods have
 * defaults. Outside code registers with the relays and event sources returned here, while a
 * subclass can override the parameterless On... hooks without registering anywhere. Activity,
 * enabling and the screen loop are held in separate flags, so none of them can be read from
 * another.
 */
#pragma once

#include <Tessera/Game/ControlHitIndex.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ProgressInfo.h>
#include <Tessera/Game/ScreenEventSink.h>
#include <Tessera/Game/ScreenPtrEventSink.h>
#include <Tessera/Game/TransitionInfo.h>
#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/ObjectZPosition.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/RelPos.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/KeyboardFocus.h>
#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

#include <string>
#include <vector>

namespace tsr {

class BitmapFontManager;
class GameSound;
class GraphicCache;
class ScreenTransition;

// The base of everything shown: its own clock, the window's input relayed to
// its listeners while it is active, an open and a close transition, the
// screen-loop flag, and its events. A new screen is inactive, muted and
// with its time stopped.
class Screen : public RefCounter,
               protected KeyboardInputEventSink,
               protected MouseInputEventSink,
               protected TouchInputEventSink {
public:
  explicit Screen(GameContext& context);
  ~Screen() override;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  virtual void SetActive(bool active);
  virtual bool IsActive() const { return m_active; }
  virtual void TransitionStarted(ScreenTransition& transition);
  virtual void TransitionOver(ScreenTransition& transition);
  virtual int GetTexturePriority() const { return 0; }
  // True unless overridden, so a subclass that covers its whole background has to say so itself.
  virtual bool IsTransparent() const { return true; }
  virtual const WorldProjection& GetWorldProjection() const { return m_context->GetWorldProjection(); }
  // Passing progress by value matters: copying a ProgressInfo clears the source's debug name, so
  // only the newest copy reports its time.
  virtual void Recreate(ProgressInfo progress) = 0;
  virtual void CalcScene() = 0;
  virtual void RenderOffscreen() {}
  virtual void RenderScene();
  virtual void InitScreenLoop(bool continued);
  virtual void QuitScreenLoop();
  virtual bool IsScreenLoopRunning() const { return m_loopRunning; }
  virtual const EventSourceT<ScreenEventSink>& GetEvents() const { return m_events; }
  // Callers that need a subclass's own extent use this one; GetProjectedRect is not virtual and
  // cannot be replaced.
  virtual bool GetScreenRect(RectT<float>& rect) const { return GetProjectedRect(rect); }
  virtual void HandleRecreate(Screen* replacement);

  virtual void OnInitScreenLoop(bool /*continued*/) {}
  virtual void OnQuitScreenLoop() {}
  virtual void OnScreenShow() {}
  virtual void OnScreenHide() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnTransitionStarted(ScreenTransition& /*transition*/) {}
  virtual void OnTransitionOver(ScreenTransition& /*transition*/) {}
  virtual void OnCustomMessage(const std::wstring& /*message*/) {}

  // Only stores the flag: it signals no event and leaves m_active and the loop flag as they are.
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  const ObjectZPosition& GetZPosition() const { return m_zPosition; }
  RendererClock& GetClock() const { return *m_clock; }

  GameContext& GetContext() const { return *m_context; }
  Window& GetWindow() const { return m_context->GetWindow(); }
  Renderer& GetRenderer() const { return m_context->GetRenderer(); }
  GraphicCache& GetGraphicFactory() const { return m_context->GetGraphicFactory(); }
  GameSound& GetSound() const { return m_context->GetSound(); }
  BitmapFontManager& GetFontManager() const { return m_context->GetFontManager(); }
  CursorManager& GetCursorManager() const { return m_context->GetCursorManager(); }

  // The relays are members of the screen, so a listener registered here hears what the relay
  // passes on, not the window's input directly.
  EventSourceT<KeyboardInputEventSink>& GetKeyboardInput() { return m_keyboardRelay; }
  EventSourceT<MouseInputEventSink>& GetMouseInput() { return m_mouseRelay; }
  EventSourceT<TouchInputEventSink>& GetTouchInput() { return m_touchRelay; }
  KeyboardFocus& GetKeyboardFocus() { return m_keyboardFocus; }
  // Where the screen's controls listen to its mouse input.
  impl::ControlHitIndex& GetControlHitIndex() { return m_controlHitIndex; }

  // The enum value indexes the vector unchecked, so it must be below the size of m_transitions.
  // The reference refers to the stored entry, and a later SetTransition for the same value changes
  // what it shows.
  const TransitionInfo& GetTransition(e_Transition which) const { return m_transitions[which]; }
  void SetTransition(e_Transition which, const TransitionInfo& info) { m_transitions[which] = info; }

  CoordConv GetCoordConv() const;
  bool GetProjectedRect(RectT<float>& rect) const;
  // The screen rectangle while a subclass holds it pinned (never, unless it says so).
  const PinnedRect& GetPinnedScreenRect() const { return m_pinnedScreenRect; }
  void SendCustomMessage(const std::wstring& message);
  void SetEventsTrap(bool keyboard, bool mouse);
  void ReleaseEventsTrap();

  // Where the screen pointers that hold this screen are registered.
  const EventSourceT<impl::ScreenPtrEventSink>& GetScreenPtrEvents() const { return m_screenPtrEvents; }

protected:
  // Hands out a writable rectangle even from a const method, so a subclass can pin or release it
  // while answering a const query.
  PinnedRect& PinnedScreenRect() const { return m_pinnedScreenRect; }

private:
  void SetRelaysBlocked(bool blocked);

  mutable PinnedRect m_pinnedScreenRect;

  // Declared before the clock, relays and focus, so it is constructed ahead of them and released
  // after them. The counted reference keeps the context alive for as long as the screen, which the
  // getters that dereference it rely on.
  RefCounterPtr<GameContext> m_context;
  EventSourceT<impl::ScreenPtrEventSink> m_screenPtrEvents;
  bool m_enabled = true;
  ObjectZPosition m_zPosition;
  bool m_active = false;
  RefCounterPtr<RendererClock> m_clock;
  bool m_loopRunning = false;
  EventSourceT<ScreenEventSink> m_events;
  KeyboardInputEventRelay m_keyboardRelay;
  MouseInputEventRelay m_mouseRelay;
  TouchInputEventRelay m_touchRelay;
  KeyboardFocus m_keyboardFocus;
  // Declared after the mouse relay, so it is destroyed while that relay still exists; keep this
  // order.
  impl::ControlHitIndex m_controlHitIndex;
  std::vector<TransitionInfo> m_transitions;
};

} // namespace tsr
