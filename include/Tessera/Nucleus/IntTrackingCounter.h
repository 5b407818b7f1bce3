/*
 * Stores one int32_t under a column name; the inherited IncValue adds without a range check, so
 * totals beyond 2147483647 need the 64-bit counter.
 */
#pragma once

#include <Tessera/Nucleus/ValueTrackingCounter.h>

#include <cstdint>

namespace tsr {

// A signed 32-bit column.
class IntTrackingCounter : public ValueTrackingCounter<int32_t> {
public:
  explicit IntTrackingCounter(const std::wstring& name, int32_t value = 0)
      : ValueTrackingCounter(name, value) {}
  std::wstring GetColumnType() const override { return L"Integer"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
