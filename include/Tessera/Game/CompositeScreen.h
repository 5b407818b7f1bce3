#pragma once

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenListOwner.h>

#include <vector>

namespace tsr {

// A screen made of the screens of its list: activity, transparency,
// recreation, calculation, drawing and custom messages go to the members.
// Members' events are heard through the list.
class CompositeScreen : public ScreenListOwnerT<Screen> {
public:
  explicit CompositeScreen(GameContext& context);
  CompositeScreen(GameContext& context, const std::vector<ScreenRefCounterPtr<Screen>>& screens);

  bool IsTransparent() const override;
  void Recreate(ProgressInfo progress) override;
  void CalcScene() override;
};

} // namespace tsr
