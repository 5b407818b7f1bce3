/*
 * Stores one int64_t under a column name and reports it as type Int64; the inherited IncValue adds
 * to it in place.
 */
#pragma once

#include <Tessera/Nucleus/ValueTrackingCounter.h>

#include <cstdint>

namespace tsr {

// A signed 64-bit column.
class Int64TrackingCounter : public ValueTrackingCounter<int64_t> {
public:
  explicit Int64TrackingCounter(const std::wstring& name, int64_t value = 0)
      : ValueTrackingCounter(name, value) {}
  std::wstring GetColumnType() const override { return L"Int64"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
