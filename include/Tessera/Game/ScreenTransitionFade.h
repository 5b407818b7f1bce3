#pragma once

#include <Tessera/Game/ScreenTransitionImpl.h>

namespace tsr {

// Draws the screen with the renderer's alpha at the progress.
class ScreenTransitionFade : public ScreenTransitionImpl {
public:
  using ScreenTransitionImpl::ScreenTransitionImpl;

  bool IsTransparent() const override { return GetDrawProgress() < 1.0f; }
  void RenderScene() override;
};

} // namespace tsr
