#pragma once

#include <Tessera/Nucleus/ValueTrackingCounter.h>

namespace tsr {

// A floating-point column, written with six decimals.
class DoubleTrackingCounter : public ValueTrackingCounter<double> {
public:
  explicit DoubleTrackingCounter(const std::wstring& name, double value = 0)
      : ValueTrackingCounter(name, value) {}
  std::wstring GetColumnType() const override { return L"Double"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
