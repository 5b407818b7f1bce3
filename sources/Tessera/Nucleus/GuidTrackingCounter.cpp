/*
 * Gives the counter's GUID as text, or an empty string when null.
 */
#include <Tessera/Nucleus/GuidTrackingCounter.h>

namespace tsr {

std::wstring GuidTrackingCounter::GetDataString() const {
  return GetValue().IsNull() ? std::wstring() : GuidFactory::Instance().CreateGuidString(GetValue());
}

} // namespace tsr
