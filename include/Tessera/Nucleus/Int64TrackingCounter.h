#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

#include <cstdint>

namespace tsr {

// A signed 64-bit column.
class Int64TrackingCounter : public NamedTrackingCounter {
public:
  explicit Int64TrackingCounter(const std::wstring& name, int64_t value = 0)
      : NamedTrackingCounter(name), m_value(value) {}
  std::wstring GetColumnType() const override { return L"Int64"; }
  std::wstring GetDataString() const override;
  int64_t GetValue() const { return m_value; }
  void SetValue(int64_t value) { m_value = value; }
  void IncValue(int64_t value) { m_value += value; }

private:
  int64_t m_value;
};

} // namespace tsr
