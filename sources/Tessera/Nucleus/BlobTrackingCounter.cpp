/*
 * Writes the bytes as lowercase hex, high digit first: 0x0A then 0xFF gives 0x0aff, no bytes give
 * 0x.
 */
#include <Tessera/Nucleus/BlobTrackingCounter.h>

namespace tsr {

std::wstring BlobTrackingCounter::GetDataString() const {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text = L"0x";
  for (uint8_t byte : GetValue()) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

} // namespace tsr
