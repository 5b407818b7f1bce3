/*
 * Chooses the picture for a button state, ending at the standard one where the theme has nothing
 * closer.
 */
#include <Tessera/Game/Objects/TButtonTheme.h>

namespace tsr::impl {

Texture& TButtonTheme::GetStateImage(e_TButtonState state) const {
  switch (state) {
  case e_TButtonState_MouseOver:
  case e_TButtonState_ForcedMouseOver:
    return mouseOverImage ? *mouseOverImage : *m_standard;
  case e_TButtonState_Pressed:
  case e_TButtonState_Disappeared:
    // Without a pressed picture the mouse-over one is used, so pressing a lit button doesn't drop
    // it back to the standard look.
    if (pressedImage)
      return *pressedImage;
    return mouseOverImage ? *mouseOverImage : *m_standard;
  case e_TButtonState_Grayed:
    return grayedImage ? *grayedImage : *m_standard;
  default:
    return *m_standard;
  }
}

} // namespace tsr::impl
