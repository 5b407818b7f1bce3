/*
 * Slides the screen by shifting the viewport during drawing, then restores the old shift.
 */
#include <Tessera/Game/ScreenTransitionMove.h>
#include <Tessera/Graphics/Renderer.h>

namespace tsr {

void ScreenTransitionMove::RenderScene() {
  const float progress = GetDrawProgress();
  if (progress >= 1.0f) {
    ScreenTransition::RenderScene();
    return;
  }
  Renderer& renderer = GetRenderer();
  // With direction (1, 0) and progress 0.25 the shift is (-0.75, 0); it shrinks to zero as the
  // screen arrives.
  const float away = 1.0f - progress;
  const PointT<float> previous =
      renderer.SetViewPortShift(PointT<float>(-away * m_direction.x, -away * m_direction.y));
  ScreenTransition::RenderScene();
  renderer.SetViewPortShift(previous);
}

} // namespace tsr
