#pragma once

#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/ValueTrackingCounter.h>

namespace tsr {

// A GUID column; the null GUID is written as nothing.
class GuidTrackingCounter : public ValueTrackingCounter<Guid> {
public:
  explicit GuidTrackingCounter(const std::wstring& name, const Guid& value = Guid())
      : ValueTrackingCounter(name, value) {}
  std::wstring GetColumnType() const override { return L"Guid"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
