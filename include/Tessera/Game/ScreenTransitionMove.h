#pragma once

#include <Tessera/Game/ScreenTransitionImpl.h>
#include <Tessera/Graphics/Point.h>

namespace tsr {

// Draws the screen displaced by (1 - progress) viewport sizes in the
// direction: it comes in from that side and goes out to it.
class ScreenTransitionMove : public ScreenTransitionImpl {
public:
  ScreenTransitionMove(Screen& screen, bool open, float duration, const PointT<float>& direction)
      : ScreenTransitionImpl(screen, open, duration), m_direction(direction) {}

  bool IsTransparent() const override { return GetDrawProgress() < 1.0f; }
  void RenderScene() override;

private:
  PointT<float> m_direction;
};

} // namespace tsr
