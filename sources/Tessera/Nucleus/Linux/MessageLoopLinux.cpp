#include <Tessera/Nucleus/MessageLoop.h>

#include <SDL.h>

namespace tsr {

namespace impl {
namespace {
SystemEventDispatcher* g_dispatcher = nullptr;
}

void SetSystemEventDispatcher(SystemEventDispatcher* dispatcher) {
  g_dispatcher = dispatcher;
}
SystemEventDispatcher* GetSystemEventDispatcher() {
  return g_dispatcher;
}
} // namespace impl

void MessageLoop::ProcessMessages(bool mayWait) {
  // Nobody set up SDL's event queue: there is nothing to take.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
    return;
  for (;;) {
    SDL_Event event;
    const int taken = (m_waitMode && mayWait) ? SDL_WaitEvent(&event) : SDL_PollEvent(&event);
    if (!taken)
      return;
    if (impl::SystemEventDispatcher* dispatcher = impl::GetSystemEventDispatcher())
      dispatcher->DispatchSystemEvent(event);
  }
}

} // namespace tsr
