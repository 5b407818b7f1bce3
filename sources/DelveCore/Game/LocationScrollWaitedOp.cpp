/*
 * Subscribes to the location screen's events for the operation's lifetime and marks the wait as
 * over when the screen reports the end of a scroll.
 */
#include <DelveCore/Game/LocationScrollWaitedOp.h>

#include <DelveCore/LocationScreen/LocationScreen.h>

namespace DelveCore {

LocationScrollWaitedOp::LocationScrollWaitedOp(LocationScreen& screen) : m_screen(&screen) {
  m_screen->ScreenEvents().AddSink(*this);
}

LocationScrollWaitedOp::~LocationScrollWaitedOp() {
  m_screen->ScreenEvents().RemoveSink(*this);
}

void LocationScrollWaitedOp::OnLocationScreenScrollOver(LocationScreen& /*screen*/) {
  m_over = true;
}

} // namespace DelveCore
