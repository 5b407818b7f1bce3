#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace tsr {

// A 128-bit identifier; bytes in the order of the text form.
class Guid {
public:
  Guid() { std::memset(m_bytes, 0, sizeof(m_bytes)); }
  const uint8_t* GetBytes() const { return m_bytes; }
  uint8_t* GetBytes() { return m_bytes; }
  bool IsNull() const { return *this == Guid(); }

  bool operator==(const Guid& other) const { return std::memcmp(m_bytes, other.m_bytes, 16) == 0; }
  bool operator!=(const Guid& other) const { return !(*this == other); }
  bool operator<(const Guid& other) const { return std::memcmp(m_bytes, other.m_bytes, 16) < 0; }

private:
  uint8_t m_bytes[16];
};

// Makes new GUIDs and converts them to and from their text form
// (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, upper-case).
class GuidFactory {
public:
  static GuidFactory& Instance();
  virtual Guid GenerateNewGuid() = 0;
  virtual std::wstring CreateGuidString(const Guid& guid) = 0;
  // False (guid unchanged) when the text is not a GUID.
  virtual bool ParseGuidString(const std::wstring& text, Guid& guid) = 0;

protected:
  ~GuidFactory() = default;
};

} // namespace tsr
