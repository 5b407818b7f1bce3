/*
 * Runs the pause popup's loop until a button ends it, turning the clicked button's object name
 * into the modal result the caller reads, so renaming a button in the layout changes that result.
 */
#include "PauseMenuScreen.h"

#include <Tessera/Game/Objects/TButton.h>

namespace Mirewood {

namespace {
const wchar_t* const c_Node = L"project/Popups/PauseMenu";
const wchar_t* const c_Cancel = L"Cancel";
} // namespace

PauseMenuScreen::PauseMenuScreen(tsr::GameContext& context, tsr::ProgressInfo progress)
    : TModalScreen(context, progress,
                   tsr::TScreenSettings(tsr::XmlPath(c_Node), tsr::e_TScreenType_Popup, nullptr)) {}

void PauseMenuScreen::Recreate(tsr::ProgressInfo progress) {
  // The local pointer holds a reference to the new screen until HandleRecreate returns.
  const tsr::RefCounterPtr<PauseMenuScreen> replacement = new PauseMenuScreen(GetContext(), progress);
  HandleRecreate(replacement.Get());
}

void PauseMenuScreen::OnButtonClick(tsr::TButton& button) {
  if (button.GetObjectName() == c_Cancel)
    QuitScreenLoop(tsr::ModalResult(tsr::mr_Cancel));
  else
    QuitScreenLoop(tsr::ModalResult(button.GetObjectName()));
}

void PauseMenuScreen::HandleOutsideMouseClick(const tsr::MouseInputButtonEvent& /*event*/) {}

} // namespace Mirewood
