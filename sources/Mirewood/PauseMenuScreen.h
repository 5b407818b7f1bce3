#pragma once

#include <Tessera/Game/TModalScreen.h>

namespace Mirewood {

// The pause menu of play ("project/Popups/PauseMenu"): ends with code 0 on
// "Cancel" or Escape and with the name of any other clicked button; a click
// beside it is ignored.
class PauseMenuScreen : public tsr::TModalScreen {
public:
  PauseMenuScreen(tsr::GameContext& context, tsr::ProgressInfo progress);

  void Recreate(tsr::ProgressInfo progress) override;

protected:
  void OnButtonClick(tsr::TButton& button) override;
  void HandleOutsideMouseClick(const tsr::MouseInputButtonEvent& event) override;
};

} // namespace Mirewood
