#pragma once

#include <Tessera/Nucleus/BalanceTrackingCounter.h>

namespace tsr {

// The column name shared by the concrete counters.
class NamedTrackingCounter : public BalanceTrackingCounter {
public:
  explicit NamedTrackingCounter(const std::wstring& name) : m_name(name) {}
  std::wstring GetColumnName() const override { return m_name; }
  void SetColumnName(const std::wstring& name) { m_name = name; }

private:
  std::wstring m_name;
};

} // namespace tsr
