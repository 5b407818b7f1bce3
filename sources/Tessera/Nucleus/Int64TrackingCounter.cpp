/*
 * Gives the counter's 64-bit value as plain decimal text.
 */
#include <Tessera/Nucleus/Int64TrackingCounter.h>

namespace tsr {

std::wstring Int64TrackingCounter::GetDataString() const {
  return std::to_wstring(GetValue());
}

} // namespace tsr
