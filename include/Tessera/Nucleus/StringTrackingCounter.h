#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

namespace tsr {

// A text column of a given length (-1: unbounded).
class StringTrackingCounter : public NamedTrackingCounter {
public:
  StringTrackingCounter(const std::wstring& name, int length, const std::wstring& value = std::wstring())
      : NamedTrackingCounter(name), m_length(length), m_value(value) {}
  std::wstring GetColumnType() const override;
  std::wstring GetDataString() const override { return m_value; }
  std::wstring GetValue() const { return m_value; }
  void SetValue(const std::wstring& value) { m_value = value; }
  int GetColumnLength() const { return m_length; }
  void SetColumnLength(int length) { m_length = length; }

private:
  int m_length;
  std::wstring m_value;
};

} // namespace tsr
