/*
 * Routes SDL events to handler objects through one dispatcher shared by the whole process.
 * Installing a handler adds a registration under a fresh id, and the handler keeps that id by
 * target in m_installed. Removal goes by the id, at the latest in the handler's destructor, so the
 * dispatcher keeps no pointer to a handler that is gone.
 */
#include "Window/Linux/SdlEventHandler.h"

#include <Tessera/Nucleus/MessageLoop.h>

#include <deque>
#include <vector>

namespace tsr {
namespace impl {

namespace {

struct Registration {
  uint64_t id;
  uint32_t target;
  SdlEventHandler* handler;
  std::vector<SdlEventTypeSpec> specs;
};

class SdlEventDispatcher : public SystemEventDispatcher {
public:
  ~SdlEventDispatcher() {
    // A dispatcher that other code has set in the meantime stays in place.
    if (GetSystemEventDispatcher() == this)
      SetSystemEventDispatcher(nullptr);
  }

  void DispatchSystemEvent(const SDL_Event& event) override { Dispatch(event); }

  uint64_t Add(uint32_t target, SdlEventHandler* handler, const SdlEventTypeSpec* specs, std::size_t count) {
    // The first registration makes this the system dispatcher; a later one takes the place back if
    // another was set meanwhile.
    if (GetSystemEventDispatcher() != this)
      SetSystemEventDispatcher(this);
    // Ids count up and are not reused, so an id left in a call list cannot name a registration
    // added later.
    Registration r{++m_lastId, target, handler, std::vector<SdlEventTypeSpec>(specs, specs + count)};
    m_registrations.push_back(r);
    return r.id;
  }

  void Remove(uint64_t id) {
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
      if (it->id == id) {
        m_registrations.erase(it);
        return;
      }
    }
  }

  void Dispatch(const SDL_Event& event) {
    const uint32_t window = GetSdlEventWindowId(event);
    // Registrations to call, fixed before the first call; each is looked up
    // again before its call, since handlers may go away meanwhile. A handler
    // may dispatch again (a nested message loop): each depth keeps a list of
    // its own, reused from event to event.
    if (m_depth == m_calls.size())
      m_calls.emplace_back();
    std::vector<uint64_t>& calls = m_calls[m_depth];
    calls.clear();
    for (uint32_t target : {window, c_SdlApplicationTarget}) {
      for (auto it = m_registrations.rbegin(); it != m_registrations.rend(); ++it)
        if (it->target == target && Matches(*it, event))
          calls.push_back(it->id);
      // An event without a window has window 0, which is the application target itself; stopping
      // after that pass keeps its handlers from being listed, and called, twice.
      if (target == c_SdlApplicationTarget)
        break;
    }
    // Held only around the calls; the destructor lowers the depth on the early return as well as
    // when a handler throws.
    DepthGuard guard(m_depth);
    for (uint64_t id : calls) {
      SdlEventHandler* handler = Find(id);
      if (handler && handler->HandleSdlEvent(event))
        return;
    }
  }

private:
  static bool Matches(const Registration& r, const SDL_Event& event) {
    for (const SdlEventTypeSpec& spec : r.specs) {
      if (spec.type != event.type)
        continue;
      // The kind narrows window events only; for other event types it is ignored.
      if (event.type == SDL_WINDOWEVENT && spec.kind != 0 && spec.kind != event.window.event)
        continue;
      return true;
    }
    return false;
  }

  SdlEventHandler* Find(uint64_t id) const {
    for (const Registration& r : m_registrations)
      if (r.id == id)
        return r.handler;
    return nullptr;
  }

  struct DepthGuard {
    explicit DepthGuard(std::size_t& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    std::size_t& m_depth;
  };

  std::vector<Registration> m_registrations;
  uint64_t m_lastId = 0;
  // Call lists by dispatch depth; a deque keeps them in place as it grows.
  std::deque<std::vector<uint64_t>> m_calls;
  std::size_t m_depth = 0;
};

// Built on first use, so a handler can be installed from any point of the program's start.
SdlEventDispatcher& Dispatcher() {
  static SdlEventDispatcher dispatcher;
  return dispatcher;
}

} // namespace

SdlEventHandler::~SdlEventHandler() {
  RemoveAllEventHandlers();
}

bool SdlEventHandler::InstallEventHandler(uint32_t target, const SdlEventTypeSpec* specs, std::size_t count) {
  // Removing first keeps one registration per target. It also gives a repeated install a new place
  // in the order: it is then called before the others on that target.
  RemoveEventHandler(target);
  if (target != c_SdlApplicationTarget && !SDL_GetWindowFromID(target))
    return false;
  m_installed[target] = Dispatcher().Add(target, this, specs, count);
  return true;
}

void SdlEventHandler::RemoveEventHandler(uint32_t target) {
  auto it = m_installed.find(target);
  if (it == m_installed.end())
    return;
  Dispatcher().Remove(it->second);
  m_installed.erase(it);
}

void SdlEventHandler::RemoveAllEventHandlers() {
  for (const auto& entry : m_installed)
    Dispatcher().Remove(entry.second);
  m_installed.clear();
}

bool SdlEventHandler::IsInstalled(uint32_t target) const {
  return m_installed.count(target) != 0;
}

// Event types not listed here give 0 and so reach only handlers installed on the application
// target.
uint32_t GetSdlEventWindowId(const SDL_Event& event) {
  switch (event.type) {
  case SDL_WINDOWEVENT:
    return event.window.windowID;
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    return event.key.windowID;
  case SDL_TEXTINPUT:
    return event.text.windowID;
  case SDL_TEXTEDITING:
    return event.edit.windowID;
  case SDL_MOUSEMOTION:
    return event.motion.windowID;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    return event.button.windowID;
  case SDL_MOUSEWHEEL:
    return event.wheel.windowID;
  default:
    return 0;
  }
}

void DispatchSdlEvent(const SDL_Event& event) {
  Dispatcher().Dispatch(event);
}

} // namespace impl
} // namespace tsr
