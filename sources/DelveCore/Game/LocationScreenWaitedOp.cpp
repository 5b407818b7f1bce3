/*
 * Ties the subscription to the screen's events to the operation's lifetime; the counted screen
 * pointer keeps the screen available for the unsubscribing in the destructor.
 */
#include <DelveCore/Game/LocationScreenWaitedOp.h>

#include <DelveCore/LocationScreen/LocationScreen.h>

namespace DelveCore {

LocationScreenWaitedOp::LocationScreenWaitedOp(LocationScreen& screen) : m_screen(&screen) {
  m_screen->ScreenEvents().AddSink(*this);
}

LocationScreenWaitedOp::~LocationScreenWaitedOp() {
  m_screen->ScreenEvents().RemoveSink(*this);
}

} // namespace DelveCore
