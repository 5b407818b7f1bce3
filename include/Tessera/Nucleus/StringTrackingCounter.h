/*
 * Holds a text value together with a column length, and returns the text unchanged as its data
 * string.
 */
#pragma once

#include <Tessera/Nucleus/ValueTrackingCounter.h>

namespace tsr {

// A text column of a given length (-1: unbounded).
class StringTrackingCounter : public ValueTrackingCounter<std::wstring> {
public:
  StringTrackingCounter(const std::wstring& name, int length, const std::wstring& value = std::wstring())
      : ValueTrackingCounter(name, value), m_length(length) {}
  std::wstring GetColumnType() const override;
  std::wstring GetDataString() const override { return GetValue(); }
  int GetColumnLength() const { return m_length; }
  void SetColumnLength(int length) { m_length = length; }

private:
  // Not enforced on the value: with length 3, a stored text of 5 characters still comes back
  // whole.
  int m_length;
};

} // namespace tsr
