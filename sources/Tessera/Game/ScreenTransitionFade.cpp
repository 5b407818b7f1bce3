/*
 * Draws the screen with the progress as renderer alpha, restoring the previous alpha afterwards;
 * at full progress the alpha is left untouched.
 */
#include <Tessera/Game/ScreenTransitionFade.h>
#include <Tessera/Graphics/Renderer.h>

namespace tsr {

void ScreenTransitionFade::RenderScene() {
  const float progress = GetDrawProgress();
  if (progress >= 1.0f) {
    ScreenTransition::RenderScene();
    return;
  }
  Renderer& renderer = GetRenderer();
  const float previous = renderer.SetAlpha(progress);
  ScreenTransition::RenderScene();
  renderer.SetAlpha(previous);
}

} // namespace tsr
