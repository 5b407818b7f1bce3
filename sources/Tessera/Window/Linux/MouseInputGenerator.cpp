/*
 * Turns SDL mouse events into enter, move, leave and button calls on a MouseInput. m_targetWindow
 * selects the filter: while it is set, points outside that window's content are dropped; while it
 * is null, as after the full-screen install, every point passes. HandleSdlEvent consumes nothing,
 * so handlers later in the order see the same events.
 */
#include "Window/Linux/MouseInputGenerator.h"

#include <Tessera/Nucleus/Exception.h>

namespace tsr {
namespace impl {

const MouseInputGenerator::ButtonTranslation MouseInputGenerator::m_ButtonTranslationTable[] = {
    {e_MouseButton_Left, SDL_BUTTON_LEFT},
    {e_MouseButton_Middle, SDL_BUTTON_MIDDLE},
    {e_MouseButton_Right, SDL_BUTTON_RIGHT},
};

namespace {
const SdlEventTypeSpec c_MouseEvents[] = {
    {SDL_MOUSEMOTION, 0},
    {SDL_MOUSEBUTTONDOWN, 0},
    {SDL_MOUSEBUTTONUP, 0},
};
const SdlEventTypeSpec c_TrackingEvents[] = {
    {SDL_MOUSEMOTION, 0},
    {SDL_MOUSEBUTTONDOWN, 0},
    {SDL_MOUSEBUTTONUP, 0},
    {SDL_WINDOWEVENT, SDL_WINDOWEVENT_LEAVE},
};
} // namespace

void MouseInputGenerator::InstallWindowModeEventHandlers(SDL_Window* window) {
  RemoveAllEventHandlers();
  // Cleared before the install, so a throw leaves neither handlers nor an old window behind.
  m_targetWindow = nullptr;
  const uint32_t id = window ? SDL_GetWindowID(window) : 0;
  // Id 0 is also the application target, so a null window has to be refused here instead of being
  // passed on.
  if (id == 0 ||
      !InstallEventHandler(id, c_TrackingEvents, sizeof(c_TrackingEvents) / sizeof(c_TrackingEvents[0])))
    ExceptionStream() << L"Failed to install window mouse event handler." << ExceptionEnd;
  m_targetWindow = window;
}

void MouseInputGenerator::InstallFullScreenEventHandlers() {
  RemoveAllEventHandlers();
  if (!InstallEventHandler(c_SdlApplicationTarget, c_MouseEvents,
                           sizeof(c_MouseEvents) / sizeof(c_MouseEvents[0])))
    ExceptionStream() << L"Failed to install full-screen mouse event handler." << ExceptionEnd;
  m_targetWindow = nullptr;
}

void MouseInputGenerator::RemoveEventHandlers() {
  RemoveAllEventHandlers();
  m_targetWindow = nullptr;
}

bool MouseInputGenerator::TranslateSystemButton(uint8_t sdlButton, e_MouseButton& button) {
  for (const ButtonTranslation& entry : m_ButtonTranslationTable) {
    if (entry.sdlButton == sdlButton) {
      button = entry.button;
      return true;
    }
  }
  return false;
}

void MouseInputGenerator::GetButtonsState(uint32_t sdlState, bool buttons[MouseInput::c_ButtonCount]) {
  // SDL_BUTTON(n) is the bit 1 << (n - 1): a state of 5 means left (1) and right (4) are held and
  // middle (2) is not.
  for (const ButtonTranslation& entry : m_ButtonTranslationTable)
    buttons[entry.button] = (sdlState & SDL_BUTTON(entry.sdlButton)) != 0;
}

bool MouseInputGenerator::TranslateSystemMousePosition(int x, int y, PointT<int>& point) const {
  if (m_targetWindow) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_targetWindow, &width, &height);
    // The far edges are exclusive: in a window 800 wide, x = 799 is inside and x = 800 is not.
    if (x < 0 || y < 0 || x >= width || y >= height)
      return false;
  }
  point = PointT<int>(x, y);
  return true;
}

void MouseInputGenerator::OnWindowModeChanged(SDL_Window* window) {
  if (!window)
    return;
  int globalX = 0;
  int globalY = 0;
  int windowX = 0;
  int windowY = 0;
  // Works out the position without waiting for a motion event: with the pointer at 500 and the
  // window at 300, x is 200.
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window, &windowX, &windowY);
  PointT<int> point;
  if (TranslateSystemMousePosition(globalX - windowX, globalY - windowY, point)) {
    m_input.FireMouseEnter(point, m_input.GetMouseButtonsState()); // stored states: no button events
    m_input.FireMouseMove(point);
  } else {
    m_input.FireMouseLeave();
  }
}

bool MouseInputGenerator::HandleSdlEvent(const SDL_Event& event) {
  PointT<int> point;
  switch (event.type) {
  case SDL_MOUSEMOTION:
    if (TranslateSystemMousePosition(event.motion.x, event.motion.y, point)) {
      // An enter has to come before the move; it carries the buttons this event reports as held.
      if (!m_input.IsMouseInside()) {
        bool buttons[MouseInput::c_ButtonCount];
        GetButtonsState(event.motion.state, buttons);
        m_input.FireMouseEnter(point, buttons);
      }
      m_input.FireMouseMove(point);
    }
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    e_MouseButton button;
    // A press or release outside the target window, or of a button that is not in the table, fires
    // nothing.
    if (TranslateSystemMousePosition(event.button.x, event.button.y, point) &&
        TranslateSystemButton(event.button.button, button)) {
      if (event.type == SDL_MOUSEBUTTONDOWN)
        m_input.FireMouseButtonDown(button);
      else
        m_input.FireMouseButtonUp(button);
    }
    break;
  }
  case SDL_WINDOWEVENT:
    if (event.window.event == SDL_WINDOWEVENT_LEAVE)
      m_input.FireMouseLeave();
    break;
  default:
    break;
  }
  return false;
}

} // namespace impl
} // namespace tsr
