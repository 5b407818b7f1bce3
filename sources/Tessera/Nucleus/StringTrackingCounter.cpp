/*
 * Names the column type for a string value: "String" for length -1, else with the length added, as
 * in "String40".
 */
#include <Tessera/Nucleus/StringTrackingCounter.h>

namespace tsr {

std::wstring StringTrackingCounter::GetColumnType() const {
  return m_length == -1 ? std::wstring(L"String") : L"String" + std::to_wstring(m_length);
}

} // namespace tsr
