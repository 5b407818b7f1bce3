#include "Mirewood/Playthrough/XInput.h"

#include <gtest/gtest.h>

#include <SDL_syswm.h>

#include <string>

// Last: the X headers' macros (None, Bool, Status) clash with names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace playthrough {

namespace {

struct Target {
  Display* display = nullptr;
  ::Window window = 0;
};

bool Find(uint32_t windowId, Target& target) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  target.display = info.info.x11.display;
  target.window = info.info.x11.window;
  return true;
}

// The pointer to the window point, in the server's root coordinates.
void MovePointer(const Target& target, int x, int y) {
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(target.display, target.window, DefaultRootWindow(target.display), x, y, &rootX,
                        &rootY, &child);
  XTestFakeMotionEvent(target.display, -1, rootX, rootY, CurrentTime);
}

KeySym KeySymOf(SDL_Scancode scancode) {
  switch (scancode) {
  case SDL_SCANCODE_ESCAPE:
    return XK_Escape;
  case SDL_SCANCODE_RETURN:
    return XK_Return;
  case SDL_SCANCODE_BACKSPACE:
    return XK_BackSpace;
  case SDL_SCANCODE_TAB:
    return XK_Tab;
  case SDL_SCANCODE_LCTRL:
    return XK_Control_L;
  case SDL_SCANCODE_LSHIFT:
    return XK_Shift_L;
  default:
    break;
  }
  const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
  if (key > 0 && key < 0x7F)
    return static_cast<KeySym>(key); // Latin-1 key syms are their characters
  return XStringToKeysym(SDL_GetScancodeName(scancode));
}

// The keyboard's focus on the window, as a click on it gives it.
void Focus(const Target& target) {
  ::Window focused = 0;
  int revert = 0;
  XGetInputFocus(target.display, &focused, &revert);
  if (focused != target.window)
    XSetInputFocus(target.display, target.window, RevertToParent, CurrentTime);
}

bool Key(const Target& target, KeySym sym, bool down) {
  const KeyCode code = XKeysymToKeycode(target.display, sym);
  if (code == 0) {
    ADD_FAILURE() << "no key of the display types " << XKeysymToString(sym);
    return false;
  }
  XTestFakeKeyEvent(target.display, code, down ? True : False, CurrentTime);
  return true;
}

// Each character typed by its key, with Shift where the key gives it only so.
void Type(const Target& target, const std::string& text) {
  for (const char c : text) {
    const KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(target.display, sym);
    const bool shift = code != 0 && XkbKeycodeToKeysym(target.display, code, 0, 0) != sym;
    if (shift)
      Key(target, XK_Shift_L, true);
    if (Key(target, sym, true))
      Key(target, sym, false);
    if (shift)
      Key(target, XK_Shift_L, false);
  }
}

} // namespace

int XInput::s_sent = 0;

bool XInput::Send(uint32_t windowId, const SDL_Event& event) {
  switch (event.type) {
  case SDL_MOUSEMOTION:
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
  case SDL_KEYDOWN:
  case SDL_KEYUP:
  case SDL_TEXTINPUT:
    break;
  default:
    return false;
  }
  Target target;
  if (!Find(windowId, target)) {
    ADD_FAILURE() << "the game's window is no X window: its input is dropped";
    return true;
  }
  ++s_sent;
  switch (event.type) {
  case SDL_MOUSEMOTION:
    MovePointer(target, event.motion.x, event.motion.y);
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    MovePointer(target, event.button.x, event.button.y);
    XTestFakeButtonEvent(target.display, event.button.button,
                         event.type == SDL_MOUSEBUTTONDOWN ? True : False, CurrentTime);
    break;
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    Focus(target);
    Key(target, KeySymOf(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
    break;
  case SDL_TEXTINPUT:
    Focus(target);
    Type(target, event.text.text);
    break;
  default:
    return false;
  }
  // The server has made the events, and they wait in the game's connection,
  // before the game's next look at its input.
  XSync(target.display, False);
  return true;
}

} // namespace playthrough
