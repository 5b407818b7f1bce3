#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Window/MouseInput.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tsr {
class Screen;
} // namespace tsr

namespace tsr::impl {

// The mouse listeners of a screen's controls, called in the order they
// joined (like an event source), with the world area each control that
// reports one was last drawn over. A hit test converts the point once and
// asks only the controls whose area holds it, and those without an area;
// every other event reaches all of them.
class ControlHitIndex : public MouseInputEventSink {
public:
  explicit ControlHitIndex(Screen& screen);
  ~ControlHitIndex();
  ControlHitIndex(const ControlHitIndex&) = delete;
  ControlHitIndex& operator=(const ControlHitIndex&) = delete;

  // The slot stays the sink's until it is removed.
  std::size_t Add(MouseInputEventSink& sink);
  void Remove(std::size_t slot);

  // A world rectangle outside of which the slot's sink claims no point,
  // recorded while drawing the given frame. The first area of a frame takes
  // the screen's coordinate conversion; when it changed, older areas go.
  void SetArea(std::size_t slot, const RectT<float>& area, int frame);
  void ClearArea(std::size_t slot);
  // Every area is dropped (something they are placed against moved).
  void ClearAreas();

  void OnMouseButtonDown(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseButtonUp(MouseInput& input, const MouseInputButtonEvent& event) override;
  void OnMouseMove(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseEnter(MouseInput& input, const MouseHitTestInfo& info) override;
  void OnMouseLeave(MouseInput& input) override;
  void OnMouseHitTest(MouseInput& input, MouseHitTestInfo* info) override;

  // While the areas' holders of the given hit test are asked: its point in
  // the world, as the areas were tested with it. False otherwise.
  bool GetHitPoint(const MouseHitTestInfo* info, PointT<float>& world) const;

private:
  // Parallel lists by slot. A sink without an area has the unbounded one;
  // a free slot has an empty one.
  struct Data final : RefCounter {
    // Slots are scanned in blocks of this many.
    static const std::size_t c_Block = 16;

    std::vector<MouseInputEventSink*> sinks;
    // The areas' edges, one list each so that a scan runs on whole registers.
    std::vector<float> left, top, right, bottom;
    // Each block's bounds: the smallest rectangle around its areas, so that
    // most blocks are passed over with one test. Stale after any area
    // changed, until the next hit test takes them again.
    std::vector<RectT<float>> bounds;
    bool boundsStale = true;
    bool signalling = false;
    // The hit test whose holders are being asked, and its world point.
    const MouseHitTestInfo* hitInfo = nullptr;
    PointT<float> hitPoint;

    void SetArea(std::size_t slot, const RectT<float>& area);
    bool Holds(std::size_t slot, const PointT<float>& point) const;
    // Bit k for slot first + k holding the point; count is at most c_Block.
    uint32_t Holders(std::size_t first, std::size_t count, const PointT<float>& point) const;
    void TakeBounds();
  };

  template <class Call> void Pass(Call&& call) const;
  bool AreasHold() const;

  Screen& m_screen;
  RefCounterPtr<Data> m_data;
  bool m_subscribed = false;
  bool m_drawn = false;
  int m_drawnFrame = 0;
  RectT<float> m_drawnWorld;
  RectT<float> m_drawnWindow;
};

} // namespace tsr::impl
