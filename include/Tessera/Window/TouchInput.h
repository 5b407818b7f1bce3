/*
 * Carries touches from TouchInput to its listeners as lists in which each touch pairs a hit test
 * with a phase. The sink has one call for each of began, moved, ended and cancelled, and the
 * filter has a matching question for each. The relay is a sink and an event source at once, so it
 * can stand between TouchInput and the listeners registered through GetEventSource. Hit tests use
 * the mouse's MouseHitTestInfo, so touch and mouse results have the same form.
 */
#pragma once

#include <Tessera/Window/MouseInput.h>

#include <vector>

namespace tsr {

// 0 began, 1 moved; 3 and 4 are no longer down; every other value is down.
enum e_TouchPhase : int {
  e_TouchPhase_Began = 0,
  e_TouchPhase_Moved = 1,
  e_TouchPhase_Stationary = 2,
  e_TouchPhase_Ended = 3,
  e_TouchPhase_Cancelled = 4,
};

class TouchInfo {
public:
  // A new touch knows just its point and phase. Its hit test starts at z position (0, 0, 0) with
  // an empty name and type, until someone fills it through the non-const GetHitTestInfo.
  TouchInfo(const PointT<int>& point, e_TouchPhase phase) : m_hitTest(point), m_phase(phase) {}
  const MouseHitTestInfo& GetHitTestInfo() const { return m_hitTest; }
  MouseHitTestInfo& GetHitTestInfo() { return m_hitTest; }
  e_TouchPhase GetTouchPhase() const { return m_phase; }
  bool IsTouchDown() const { return m_phase != e_TouchPhase_Ended && m_phase != e_TouchPhase_Cancelled; }

private:
  MouseHitTestInfo m_hitTest;
  e_TouchPhase m_phase;
};

// Predicate with a fixed phase, in the form that std::find_if and similar algorithms take.
struct TouchInPhase {
  explicit TouchInPhase(e_TouchPhase phase) : m_phase(phase) {}
  bool operator()(const TouchInfo& touch) const { return touch.GetTouchPhase() == m_phase; }
  e_TouchPhase m_phase;
};

class TouchInput;
using TouchInfoList = std::vector<TouchInfo>;

// The first touch of the list in that phase; null when there is none.
inline const TouchInfo* FirstTouchInPhase(const TouchInfoList& touches, e_TouchPhase phase) {
  // The result points into the caller's list, so it dies with the list or when the list
  // reallocates. Do not pass a temporary list and keep the pointer.
  for (const TouchInfo& touch : touches) {
    if (touch.GetTouchPhase() == phase)
      return &touch;
  }
  return nullptr;
}

class TouchInputEventSink {
public:
  virtual void OnTouchesBegan(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {}
  virtual void OnTouchesEnded(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {}
  virtual void OnTouchesMoved(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {}
  virtual void OnTouchesCancelled(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {}
  // Unlike the touch lists, info comes as a non-const pointer, so a listener can write its claim
  // into it.
  virtual void OnTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* /*info*/) {}

protected:
  // Protected and not virtual: nobody can delete a listener through this type, so its owner must
  // do it.
  ~TouchInputEventSink() = default;
};

class TouchInputEventFilter {
public:
  // The common answer behind the other Admit methods. Overriding this one alone to return false
  // refuses every kind of event, hit tests included; a kind whose own method is overridden no
  // longer depends on it.
  virtual bool AdmitAnyTouchEvent() const { return true; }
  virtual bool AdmitTouchesBegan(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {
    return AdmitAnyTouchEvent();
  }
  virtual bool AdmitTouchesEnded(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {
    return AdmitAnyTouchEvent();
  }
  virtual bool AdmitTouchesMoved(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {
    return AdmitAnyTouchEvent();
  }
  virtual bool AdmitTouchesCancelled(TouchInput& /*input*/, const TouchInfoList& /*touches*/) {
    return AdmitAnyTouchEvent();
  }
  virtual bool AdmitTouchHitTest(TouchInput& /*input*/, MouseHitTestInfo* /*info*/) {
    return AdmitAnyTouchEvent();
  }

protected:
  ~TouchInputEventFilter() = default;
};

// Holds no record of which sinks a touch reached, unlike the mouse relay with its list per button.
class TouchInputEventRelay : public TouchInputEventSink, public EventSourceT<TouchInputEventSink> {
public:
  explicit TouchInputEventRelay(TouchInputEventFilter* filter = nullptr) : m_filter(filter) {}

  void SetRelayFilter(TouchInputEventFilter* filter) { m_filter = filter; }
  // Clears the filter only if it is still the one given. If A was set and then B, removing A
  // leaves B in place.
  void RemoveRelayFilter(TouchInputEventFilter* filter) {
    if (m_filter == filter)
      m_filter = nullptr;
  }

  void OnTouchesBegan(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesEnded(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesMoved(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchesCancelled(TouchInput& input, const TouchInfoList& touches) override;
  void OnTouchHitTest(TouchInput& input, MouseHitTestInfo* info) override;

private:
  // Not owned, and null when there is no filter. A filter has to be removed before it is
  // destroyed.
  TouchInputEventFilter* m_filter;
};

// Touches with their own hit tests. No device feeds it on the desktop.
class TouchInput {
public:
  explicit TouchInput(MouseInput& mouseInput);
  ~TouchInput();
  TouchInput(const TouchInput&) = delete;
  TouchInput& operator=(const TouchInput&) = delete;

  // Listeners added here sit on the relay, which holds the filter; those of the protected source
  // sit on a separate source that SetTouchEventFilter does not touch.
  EventSourceT<TouchInputEventSink>& GetEventSource() { return m_relay; }
  EventSourceT<TouchInputEventSink>& GetProtectedEventSource() { return m_protectedSource; }
  void SetTouchEventFilter(TouchInputEventFilter* filter) { m_relay.SetRelayFilter(filter); }
  void RemoveTouchEventFilter(TouchInputEventFilter* filter) { m_relay.RemoveRelayFilter(filter); }

  const TouchInfoList& GetTouchesInfo() const { return m_touches; }
  bool IsTouchDown() const;

  ObjectZPosition HitTest(const PointT<int>& point) const;
  void HitTestImpl(MouseHitTestInfo& info) const;

  void FireTouchesBegan(const TouchInfoList& touches);
  void FireTouchesMoved(const TouchInfoList& touches);
  void FireTouchesEnded(const TouchInfoList& touches);
  void FireTouchesCancelled(const TouchInfoList& touches);

private:
  using Handler = void (TouchInputEventSink::*)(TouchInput&, const TouchInfoList&);
  // The handler names one of the sink's list-taking calls, so one routine can serve all four
  // kinds.
  void FireTouches(const TouchInfoList& touches, int movingPhase, Handler handler);

  // Must outlive this object. Window declares its mouse input before its touch input, so the mouse
  // is built first and destroyed last; keep that order.
  MouseInput& m_mouseInput;
  TouchInfoList m_touches;
  EventSourceT<TouchInputEventSink> m_protectedSource;
  TouchInputEventRelay m_relay;
};

} // namespace tsr
