#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>

namespace tsr {
namespace impl {

// One event type a handler listens to: the SDL event type and, for window
// events, the window event id (0 takes every kind).
struct SdlEventTypeSpec {
  uint32_t type;
  uint8_t kind;
};

// Target of the application: events of every window and events without one.
const uint32_t c_SdlApplicationTarget = 0;

// Base of the platform code that takes SDL events. A handler object installs
// itself on targets (SDL window ids, or the application) for a list of event
// types; the message loop's events reach it through the dispatcher.
class SdlEventHandler {
public:
  SdlEventHandler() = default;
  SdlEventHandler(const SdlEventHandler&) = delete;
  SdlEventHandler& operator=(const SdlEventHandler&) = delete;
  virtual ~SdlEventHandler();

  // Replaces this object's list for the target. Returns false when the target
  // is no SDL window; the target then has no entry.
  bool InstallEventHandler(uint32_t target, const SdlEventTypeSpec* specs, std::size_t count);
  void RemoveEventHandler(uint32_t target);
  void RemoveAllEventHandlers();
  bool IsInstalled(uint32_t target) const;

  // True when the event was consumed: later handlers do not see it.
  virtual bool HandleSdlEvent(const SDL_Event& event) = 0;

private:
  std::map<uint32_t, uint64_t> m_installed; // target -> registration
};

// The window the event belongs to (0 for none).
uint32_t GetSdlEventWindowId(const SDL_Event& event);

// Hands one event to the installed handlers: those of the event's window,
// then those of the application; on each target the one installed last comes
// first. Handlers may be installed or removed (even destroyed) meanwhile.
void DispatchSdlEvent(const SDL_Event& event);

} // namespace impl
} // namespace tsr
