#pragma once

#include <Tessera/Game/Screens/SlideShowScreen.h>

namespace tsr {

class TButton;

// The standard "Credits" screen: slides that never advance by themselves or
// by input; any button ends it with its name.
class CreditsScreen : public SlideShowScreen {
public:
  CreditsScreen(GameContext& context, ProgressInfo progress, const XmlPath& path);

  void Recreate(ProgressInfo progress) override;

protected:
  void OnButtonClick(TButton& button) override;

private:
  CreditsScreen(GameContext& context, const TScreenSettings& settings);
};

} // namespace tsr
