/*
 * Subscribes to the location screen's events for the operation's lifetime and marks the wait as
 * over when the screen reports the end of a zoom.
 */
#include <DelveCore/Game/LocationZoomWaitedOp.h>

#include <DelveCore/LocationScreen/LocationScreen.h>

namespace DelveCore {

LocationZoomWaitedOp::LocationZoomWaitedOp(LocationScreen& screen) : m_screen(&screen) {
  m_screen->ScreenEvents().AddSink(*this);
}

LocationZoomWaitedOp::~LocationZoomWaitedOp() {
  m_screen->ScreenEvents().RemoveSink(*this);
}

void LocationZoomWaitedOp::OnLocationScreenZoomOver(LocationScreen& /*screen*/) {
  m_over = true;
}

} // namespace DelveCore
