#pragma once

#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/NamedTrackingCounter.h>

namespace tsr {

// A GUID column; the null GUID is written as nothing.
class GuidTrackingCounter : public NamedTrackingCounter {
public:
  explicit GuidTrackingCounter(const std::wstring& name, const Guid& value = Guid())
      : NamedTrackingCounter(name), m_value(value) {}
  std::wstring GetColumnType() const override { return L"Guid"; }
  std::wstring GetDataString() const override;
  Guid GetValue() const { return m_value; }
  void SetValue(const Guid& value) { m_value = value; }

private:
  Guid m_value;
};

} // namespace tsr
