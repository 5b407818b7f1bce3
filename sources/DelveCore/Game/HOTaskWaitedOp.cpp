/*
 * Turns the solved event of a hidden-object task into a finished wait, and sets the location's
 * task flag to match, first from the state at construction.
 */
#include <DelveCore/Game/HOTaskWaitedOp.h>

#include <DelveCore/Location/LocationGameState.h>

namespace DelveCore {

HOTaskWaitedOp::HOTaskWaitedOp(tsr::RefCounter& holder, tsr::EventSourceT<HOCollectorEventSink>& events,
                               LocationGameState& location, bool solved)
    : m_holder(&holder), m_events(events), m_location(location), m_over(solved) {
  m_location.SetHOTaskActive(!m_over);
  m_events.AddSink(*this);
}

// The body runs before m_holder is released, so a collector passed as both holder and event source
// still exists while the sink is removed.
HOTaskWaitedOp::~HOTaskWaitedOp() {
  m_events.RemoveSink(*this);
}

void HOTaskWaitedOp::OnHOTaskSolved(HOCollector& /*collector*/) {
  m_over = true;
  m_location.SetHOTaskActive(false);
}

} // namespace DelveCore
