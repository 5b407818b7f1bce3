#pragma once

#include <DelveCore/Location/LocDrag.h>

#include <Tessera/Window/KeyboardInput.h>
#include <Tessera/Window/MouseInput.h>
#include <Tessera/Window/TouchInput.h>

namespace DelveCore {

class LocationScreen;

// Runs one drag of a drag object: the object follows the pointer and is
// dropped on the location at the release. An object clicked without moving
// is carried until the next click; a right click or Escape puts it back.
class LocationScreenDragSentry final : public tsr::MouseInputEventSink,
                                       public tsr::TouchInputEventSink,
                                       public tsr::KeyboardInputEventSink {
public:
  // Starts the drag at the window point.
  LocationScreenDragSentry(LocationScreen& screen, const tsr::PointT<int>& point, LocDrag& drag);
  ~LocationScreenDragSentry();
  LocationScreenDragSentry(const LocationScreenDragSentry&) = delete;
  LocationScreenDragSentry& operator=(const LocationScreenDragSentry&) = delete;

  LocDrag& GetDragObject() const { return *m_drag; }
  bool IsCarried() const { return m_carried; }
  bool IsRunning() const { return m_running; }
  // Puts the object back and stops listening; the screen forgets the sentry.
  void EndDrag();

  void OnMouseButtonUp(tsr::MouseInput& input, const tsr::MouseInputButtonEvent& event) override;
  void OnMouseMove(tsr::MouseInput& input, const tsr::MouseHitTestInfo& info) override;
  void OnTouchesMoved(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnTouchesEnded(tsr::TouchInput& input, const tsr::TouchInfoList& touches) override;
  void OnKeyUp(tsr::KeyboardInput& input, tsr::e_Key key) override;

private:
  tsr::PointT<float> ToWorld(const tsr::PointT<int>& point) const;

  LocationScreen& m_screen;
  tsr::RefCounterPtr<LocDrag> m_drag;
  tsr::PointT<float> m_start;
  bool m_moved = false;
  bool m_carried = false;
  bool m_running = true;
};

} // namespace DelveCore
