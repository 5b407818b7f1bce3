#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

#include <cstdint>

namespace tsr {

// A signed 32-bit column.
class IntTrackingCounter : public NamedTrackingCounter {
public:
  explicit IntTrackingCounter(const std::wstring& name, int32_t value = 0)
      : NamedTrackingCounter(name), m_value(value) {}
  std::wstring GetColumnType() const override { return L"Integer"; }
  std::wstring GetDataString() const override;
  int32_t GetValue() const { return m_value; }
  void SetValue(int32_t value) { m_value = value; }
  void IncValue(int32_t value) { m_value += value; }

private:
  int32_t m_value;
};

} // namespace tsr
