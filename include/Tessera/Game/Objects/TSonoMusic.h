#pragma once

#include <Tessera/Game/Objects/TSonoSound.h>

namespace tsr {

// Music of a screen: pushed on the game's music stack while the screen is
// shown. Activation plays nothing, whatever "PlayOnLoad" says.
class TSonoMusic : public TSonoSound {
public:
  TSonoMusic(Screen& screen, SettingsNode& node);

  TObject* Clone() const override;

protected:
  void OnScreenActivate(Screen& /*screen*/) override {}
  void OnScreenDeactivate(Screen& /*screen*/) override {}
  void OnScreenShow(Screen& screen) override;
  void OnScreenHide(Screen& screen) override;
};

} // namespace tsr
