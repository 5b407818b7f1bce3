/*
 * Adds the time from its construction to its destruction to a counter, however the scope is left.
 * The counter must not be null, as the destructor uses it unchecked.
 */
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Nucleus/TimeIntervalTrackingSentry.h>

namespace tsr {

TimeIntervalTrackingSentry::TimeIntervalTrackingSentry(
    const RefCounterPtr<TimeIntervalTrackingCounter>& counter)
    : m_counter(counter), m_start(SystemInfo::Instance().GetSystemTime()) {}

TimeIntervalTrackingSentry::~TimeIntervalTrackingSentry() {
  m_counter->IncValue(SystemInfo::Instance().GetSystemTime() - m_start);
}

} // namespace tsr
