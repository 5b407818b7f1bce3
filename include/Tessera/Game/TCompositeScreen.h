#pragma once

#include <Tessera/Game/ScreenListOwner.h>
#include <Tessera/Game/TScreen.h>

#include <vector>

namespace tsr {

// A data-driven screen that also owns child screens, calculated and drawn
// below its own objects.
class TCompositeScreen : public ScreenListOwnerT<TScreen> {
public:
  TCompositeScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings);
  TCompositeScreen(GameContext& context, ProgressInfo progress, const TScreenSettings& settings,
                   const std::vector<ScreenRefCounterPtr<Screen>>& screens);

  // The children are not taken over.
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
};

} // namespace tsr
