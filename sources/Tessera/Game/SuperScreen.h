#pragma once

#include <Tessera/Game/Screen.h>

namespace tsr {

class ScreenManager;

namespace impl {

// The root of the screen tree: the main screen, the popups, the overlays
// and the cursor screen, in this order. Active from the start.
class SuperScreen : public Screen {
public:
  SuperScreen(GameContext& context, ScreenManager& manager);

  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
  void RenderOffscreen() override;
  void RenderScene() override;

private:
  RefCounterPtr<ScreenManager> m_manager;
};

} // namespace impl
} // namespace tsr
