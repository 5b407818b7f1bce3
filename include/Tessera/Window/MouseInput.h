#pragma once

#include <Tessera/Graphics/ObjectZPosition.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <utility>
#include <vector>

namespace tsr {

enum e_MouseButton : int {
  e_MouseButton_Left = 0,
  e_MouseButton_Middle = 1,
  e_MouseButton_Right = 2,
};

// A claimant's name and type, shared by the hit tests it claims.
class MouseHitTestNames final : public RefCounter {
public:
  MouseHitTestNames(std::wstring name, std::wstring type)
      : m_name(std::move(name)), m_type(std::move(type)) {}
  const std::wstring& GetName() const { return m_name; }
  const std::wstring& GetType() const { return m_type; }

private:
  const std::wstring m_name;
  const std::wstring m_type;
};

// What lies topmost under the pointer; listeners of the hit test fill it in.
class MouseHitTestInfo {
public:
  explicit MouseHitTestInfo(const PointT<int>& point) : m_position(point), m_zPosition(0, 0, 0) {}

  const PointT<int>& GetMousePosition() const { return m_position; }
  const ObjectZPosition& GetZPosition() const { return m_zPosition; }
  const std::wstring& GetObjectName() const { return m_names ? m_names->GetName() : m_objectName; }
  const std::wstring& GetObjectType() const { return m_names ? m_names->GetType() : m_objectType; }

  // Keeps the greater z position; name and type always become the given ones.
  void SetHitTest(const ObjectZPosition& zPosition, const std::wstring& name, const std::wstring& type);
  // The same, holding the names instead of copying them.
  void SetHitTest(const ObjectZPosition& zPosition, const MouseHitTestNames& names);

private:
  PointT<int> m_position;
  ObjectZPosition m_zPosition;
  // When set, the name and type; otherwise the strings below.
  RefCounterPtr<const MouseHitTestNames> m_names;
  std::wstring m_objectName;
  std::wstring m_objectType;
};

class MouseInputButtonEvent {
public:
  MouseInputButtonEvent(e_MouseButton button, const MouseHitTestInfo& info)
      : m_button(button), m_info(info) {}
  e_MouseButton GetButton() const { return m_button; }
  const MouseHitTestInfo& GetHitTestInfo() const { return m_info; }

private:
  e_MouseButton m_button;
  MouseHitTestInfo m_info;
};

class MouseInput;

class MouseInputEventSink {
public:
  virtual void OnMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {}
  virtual void OnMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {}
  virtual void OnMouseMove(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) {}
  virtual void OnMouseEnter(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) {}
  virtual void OnMouseLeave(MouseInput& /*input*/) {}
  virtual void OnMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* /*info*/) {}

protected:
  ~MouseInputEventSink() = default;
};

class MouseInputEventFilter {
public:
  virtual bool AdmitAnyMouseEvent() const { return true; }
  virtual bool AdmitMouseButtonDown(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {
    return AdmitAnyMouseEvent();
  }
  virtual bool AdmitMouseButtonUp(MouseInput& /*input*/, const MouseInputButtonEvent& /*event*/) {
    return AdmitAnyMouseEvent();
  }
  virtual bool AdmitMouseMove(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) {
    return AdmitAnyMouseEvent();
  }
  virtual bool AdmitMouseEnter(MouseInput& /*input*/, const MouseHitTestInfo& /*info*/) {
    return AdmitAnyMouseEvent();
  }
  virtual bool AdmitMouseLeave(MouseInput& /*input*/) { return AdmitAnyMouseEvent(); }
  virtual bool AdmitMouseHitTest(MouseInput& /*input*/, MouseHitTestInfo* /*info*/) {
    return AdmitAnyMouseEvent();
  }

protected:
  ~MouseInputEventFilter() = default;
};

// Passes mouse events on to its own sinks, through an optional filter. The
// sinks a button's press reached hold that button: its release reaches them
// as well, whatever the filter, a block or a trap says by then.
class MouseInputEventRelay : public MouseInputEventSink, public EventSourceT<MouseInputEventSink> {
public:
  explicit MouseInputEventRelay(MouseInputEventFilter* filter = nullptr) : m_filter(filter) {}

  void SetRelayFilter(MouseInputEventFilter* filter) { m_filter = filter; }
  void RemoveRelayFilter(MouseInputEventFilter* filter) {
    if (m_filter == filter)
      m_filter = nullptr;
  }
  MouseInputEventFilter* GetRelayFilter() const { return m_filter; }

  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseEnter(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseLeave(MouseInput& input) override;
  void OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) override;

private:
  MouseInputEventFilter* m_filter;
  // By button: the sinks its press reached, until its release.
  std::vector<MouseInputEventSink*> m_pressed[3];
};

// The window's mouse: inside flag, position in window pixels, last move and
// three buttons. Every event carries a hit test made just before it.
class MouseInput {
public:
  static const int c_ButtonCount = 3;

  MouseInput();
  ~MouseInput();
  MouseInput(const MouseInput&) = delete;
  MouseInput& operator=(const MouseInput&) = delete;

  EventSourceT<MouseInputEventSink>& GetEventSource() { return m_relay; }
  EventSourceT<MouseInputEventSink>& GetProtectedEventSource() { return m_protectedSource; }
  void SetMouseEventFilter(MouseInputEventFilter* filter) { m_relay.SetRelayFilter(filter); }
  void RemoveMouseEventFilter(MouseInputEventFilter* filter) { m_relay.RemoveRelayFilter(filter); }

  bool IsMouseInside() const { return m_inside; }
  const PointT<int>& GetMousePosition() const { return m_position; }
  const PointT<int>& GetMouseMoveDelta() const { return m_moveDelta; }
  bool IsMouseButtonDown(e_MouseButton button) const;
  bool IsAnyMouseButtonDown() const;
  const bool* GetMouseButtonsState() const { return m_buttons; }
  void SetMousePosition(const PointT<int>& point) { m_position = point; }

  static std::wstring GetButtonName(e_MouseButton button);

  ObjectZPosition HitTest(const PointT<int>& point) const;
  MouseHitTestInfo HitTestImpl(const PointT<int>& point) const;

  void FireMouseButtonDown(e_MouseButton button);
  void FireMouseButtonUp(e_MouseButton button);
  void FireMouseMove(const PointT<int>& point);
  void FireMouseEnter(const PointT<int>& point, const bool buttons[c_ButtonCount]);
  void FireMouseLeave();

private:
  bool m_inside = false;
  PointT<int> m_position;
  PointT<int> m_moveDelta;
  bool m_buttons[c_ButtonCount] = {};
  EventSourceT<MouseInputEventSink> m_protectedSource;
  MouseInputEventRelay m_relay;
};

} // namespace tsr
