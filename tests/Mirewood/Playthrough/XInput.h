#pragma once
// Input as a person gives it: the test's mouse and key events made into the
// X server's input (XTest) on the game's own display connection, so the game
// reads them from the server as it reads a hand's. Window events (focus, close)
// are not input: they are left to the caller.
#include <SDL.h>

#include <cstdint>

namespace playthrough {

class XInput {
public:
  // Sends the event to the server for the window; false when it is not input
  // (it is then the caller's). Input for a window that is not an X window fails.
  static bool Send(uint32_t windowId, const SDL_Event& event);
  // The input events sent so far.
  static int Sent() { return s_sent; }

private:
  static int s_sent;
};

} // namespace playthrough
