#pragma once

#include <SDL.h>

#include <Tessera/Nucleus/MessageLoop.h>

#include <unistd.h>

namespace wintest {

// Runs the message loop a few rounds so that pending system events are handled.
inline void Pump(int rounds = 1) {
  tsr::MessageLoop loop(false);
  for (int i = 0; i < rounds; ++i) {
    if (i)
      usleep(10 * 1000);
    loop.ProcessMessages(false);
  }
}

// Marks the events the tests make; window and mouse events of the system
// (focus changes and pointer moves caused by other programs on the same
// display) are dropped while a test runs.
const int32_t c_Synthetic = 0x7E57;

inline int SDLCALL DropSystemEvents(void*, SDL_Event* e) {
  switch (e->type) {
  case SDL_WINDOWEVENT:
    return e->window.data2 == c_Synthetic;
  case SDL_MOUSEMOTION:
    return e->motion.which == uint32_t(c_Synthetic);
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    return e->button.which == uint32_t(c_Synthetic);
  default:
    return 1;
  }
}

inline void DropSystemInput(bool drop) {
  SDL_SetEventFilter(drop ? &DropSystemEvents : nullptr, nullptr);
}

inline void Push(const SDL_Event& event) {
  SDL_Event copy = event;
  SDL_PushEvent(&copy);
}

inline SDL_Event WindowEvent(uint32_t windowId, uint8_t kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = kind;
  e.window.data2 = c_Synthetic;
  return e;
}

inline SDL_Event KeyEvent(uint32_t windowId, bool down, SDL_Scancode scancode, uint16_t mod,
                          bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event TextEvent(uint32_t windowId, const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = windowId;
  for (int i = 0; utf8[i] && i < int(sizeof(e.text.text)) - 1; ++i)
    e.text.text[i] = utf8[i];
  return e;
}

inline SDL_Event MotionEvent(uint32_t windowId, int x, int y, uint32_t state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  e.motion.which = c_Synthetic;
  return e;
}

inline SDL_Event ButtonEvent(uint32_t windowId, bool down, uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = c_Synthetic;
  return e;
}

} // namespace wintest
