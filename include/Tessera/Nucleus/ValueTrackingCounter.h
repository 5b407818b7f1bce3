#pragma once

#include <Tessera/Nucleus/NamedTrackingCounter.h>

namespace tsr {

// A named column holding one value of type T.
template <class T> class ValueTrackingCounter : public NamedTrackingCounter {
public:
  ValueTrackingCounter(const std::wstring& name, const T& value)
      : NamedTrackingCounter(name), m_value(value) {}
  const T& GetValue() const { return m_value; }
  void SetValue(const T& value) { m_value = value; }
  // Numeric values only.
  void IncValue(const T& value) { m_value += value; }

private:
  T m_value;
};

} // namespace tsr
