#pragma once

#include "Window/Linux/SdlEventHandler.h"

#include <Tessera/Window/MouseInput.h>

namespace tsr {
namespace impl {

// Feeds a mouse input from SDL mouse events: those of the window while
// windowed, those of the application on a captured full-screen display.
class MouseInputGenerator : public SdlEventHandler {
public:
  struct ButtonTranslation {
    e_MouseButton button;
    uint8_t sdlButton;
  };
  static const ButtonTranslation m_ButtonTranslationTable[MouseInput::c_ButtonCount];

  explicit MouseInputGenerator(MouseInput& input) : m_input(input) {}

  void InstallWindowModeEventHandlers(SDL_Window* window);
  void InstallFullScreenEventHandlers();
  void RemoveEventHandlers();
  // Re-evaluates the mouse at its present place over the given window.
  void OnWindowModeChanged(SDL_Window* window);

  MouseInput& GetMouseInput() { return m_input; }
  SDL_Window* GetTargetWindow() const { return m_targetWindow; }

  static bool TranslateSystemButton(uint8_t sdlButton, e_MouseButton& button);
  static void GetButtonsState(uint32_t sdlState, bool buttons[MouseInput::c_ButtonCount]);
  // Window-relative SDL coordinates; false when outside the target window's
  // content. Without a target window every point is inside.
  bool TranslateSystemMousePosition(int x, int y, PointT<int>& point) const;

  bool HandleSdlEvent(const SDL_Event& event) override;

private:
  MouseInput& m_input;
  SDL_Window* m_targetWindow = nullptr;
};

} // namespace impl
} // namespace tsr
