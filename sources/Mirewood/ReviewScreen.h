#pragma once

#include <Tessera/Game/TModalScreen.h>

namespace Mirewood {

// The rate-the-game page ("framework/Screens/RateGame"), a full screen whose
// button "Rate" means the player wants to rate the game.
class ReviewScreen : public tsr::TModalScreen {
public:
  ReviewScreen(tsr::GameContext& context, tsr::ProgressInfo progress);

  void Recreate(tsr::ProgressInfo progress) override;
};

} // namespace Mirewood
