#include <Tessera/Nucleus/GuidTrackingCounter.h>

namespace tsr {

std::wstring GuidTrackingCounter::GetDataString() const {
  return m_value.IsNull() ? std::wstring() : GuidFactory::Instance().CreateGuidString(m_value);
}

} // namespace tsr
