/*
 * Gives the counter's integer value as plain decimal text.
 */
#include <Tessera/Nucleus/IntTrackingCounter.h>

namespace tsr {

std::wstring IntTrackingCounter::GetDataString() const {
  return std::to_wstring(GetValue());
}

} // namespace tsr
