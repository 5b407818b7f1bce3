#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

#include <cstdint>
#include <vector>

namespace tsr {

// Bytes, written in hexadecimal.
class BlobTrackingCounter : public NamedTrackingCounter {
public:
  explicit BlobTrackingCounter(const std::wstring& name, const std::vector<uint8_t>& value = {})
      : NamedTrackingCounter(name), m_value(value) {}
  std::wstring GetColumnType() const override { return L"Blob"; }
  std::wstring GetDataString() const override;
  const std::vector<uint8_t>& GetValue() const { return m_value; }
  void SetValue(const std::vector<uint8_t>& value) { m_value = value; }

private:
  std::vector<uint8_t> m_value;
};

} // namespace tsr
