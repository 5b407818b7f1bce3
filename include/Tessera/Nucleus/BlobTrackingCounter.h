/*
 * Supplies the type name and hexadecimal text of a byte column, while its name and bytes go to the
 * ValueTrackingCounter base; omitted bytes mean an empty vector.
 */
#pragma once

#include <Tessera/Nucleus/ValueTrackingCounter.h>

#include <cstdint>
#include <vector>

namespace tsr {

// Bytes, written in hexadecimal.
class BlobTrackingCounter : public ValueTrackingCounter<std::vector<uint8_t>> {
public:
  explicit BlobTrackingCounter(const std::wstring& name, const std::vector<uint8_t>& value = {})
      : ValueTrackingCounter(name, value) {}
  std::wstring GetColumnType() const override { return L"Blob"; }
  std::wstring GetDataString() const override;
};

} // namespace tsr
