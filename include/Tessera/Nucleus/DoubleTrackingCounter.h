#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

namespace tsr {

// A floating-point column, written with six decimals.
class DoubleTrackingCounter : public NamedTrackingCounter {
public:
  explicit DoubleTrackingCounter(const std::wstring& name, double value = 0)
      : NamedTrackingCounter(name), m_value(value) {}
  std::wstring GetColumnType() const override { return L"Double"; }
  std::wstring GetDataString() const override;
  double GetValue() const { return m_value; }
  void SetValue(double value) { m_value = value; }
  void IncValue(double value) { m_value += value; }

private:
  double m_value;
};

} // namespace tsr
