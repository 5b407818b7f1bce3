#include "MWFrameHold.h"

#include <cerrno>
#include <ctime>

namespace Mirewood {

MWFrameHold::MWFrameHold(tsr::Renderer& renderer, long milliseconds)
    : m_renderer(renderer), m_milliseconds(milliseconds) {
  m_renderer.AddSink(*this);
}

MWFrameHold::~MWFrameHold() {
  m_renderer.RemoveSink(*this);
}

void MWFrameHold::OnBeforeDisplay(tsr::Renderer& /*renderer*/) {
  // The wall clock's time, whatever time base the game runs on.
  timespec wait{static_cast<time_t>(m_milliseconds / 1000), (m_milliseconds % 1000) * 1000000L};
  timespec rest{};
  while (nanosleep(&wait, &rest) != 0 && errno == EINTR)
    wait = rest;
}

} // namespace Mirewood
