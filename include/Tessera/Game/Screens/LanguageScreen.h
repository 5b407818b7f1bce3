#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Game/TModalScreen.h>

namespace tsr {

class ScreenManager;

// Chooses the game's language: every step switches to the previous or next
// language for the time being and reloads the screen's texts and pictures;
// OK makes the shown language the lasting one, Cancel returns to the one
// in force before.
class LanguageScreen : public TModalScreen {
public:
  LanguageScreen(GameContext& context, ProgressInfo progress, const XmlPath& path);
  ~LanguageScreen() override;

  // Shown as the main screen unless there is nothing to choose, or (without
  // force) a language was chosen already: then 1 at once.
  ModalResult ShowScreen(ScreenManager& manager, bool force);
  void ChangeLanguage(int offset);
  // Every top-level object takes its localised parts again.
  void Reload();
  void OnOK();
  void OnCancel();

  void Recreate(ProgressInfo progress) override;

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;
  void HandleUnknownButtonClick(TButton& button) override;
};

} // namespace tsr
