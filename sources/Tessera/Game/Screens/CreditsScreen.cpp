/*
 * A slide show with style and speed set to 0 at the start, which ends at the first button click.
 */
#include <Tessera/Game/Screens/CreditsScreen.h>

#include <Tessera/Game/Objects/TButton.h>

namespace tsr {

CreditsScreen::CreditsScreen(GameContext& context, ProgressInfo /*progress*/, const XmlPath& path)
    : CreditsScreen(context, TScreenSettings(path, e_TScreenType_Screen, nullptr)) {}

CreditsScreen::CreditsScreen(GameContext& context, const TScreenSettings& settings)
    : SlideShowScreen(context, settings) {
  SetSlideShowScreenStyle(0);
  SetSlideSpeed(0.0f);
}

void CreditsScreen::Recreate(ProgressInfo /*progress*/) {
  // The constructor resets speed and style, so values set since then are copied over before the
  // replacement is handed on.
  const RefCounterPtr<CreditsScreen> replacement = new CreditsScreen(GetContext(), CloneScreenSettings());
  replacement->SetSlideSpeed(GetSlideSpeed());
  replacement->SetSlideShowScreenStyle(GetSlideShowScreenStyle());
  // The recreated show restarts at its first slide.
  HandleRecreate(replacement.Get());
}

void CreditsScreen::OnButtonClick(TButton& button) {
  // The button's object name becomes the result, which lets the caller tell the buttons apart.
  QuitScreenLoop(ModalResult(button.GetObjectName()));
}

} // namespace tsr
