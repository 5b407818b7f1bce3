#pragma once

#include <string>

namespace tsr {

enum e_ModalResult {
  mr_Cancel = 0,
  mr_OK = 1,
  mr_Yes = 2,
  mr_No = 3,
  mr_Custom = 4,
};

// How a modal screen was closed: a code, and for a named result the name.
class ModalResult {
public:
  ModalResult(e_ModalResult code = mr_Cancel) : m_code(code) {} // NOLINT: implicit by design
  explicit ModalResult(const std::wstring& name) : m_code(mr_Custom), m_name(name) {}

  e_ModalResult GetCode() const { return m_code; }
  const std::wstring& GetName() const { return m_name; }

  bool operator==(e_ModalResult code) const { return m_code == code; }
  bool operator!=(e_ModalResult code) const { return m_code != code; }
  bool operator==(const std::wstring& name) const { return m_code == mr_Custom && m_name == name; }
  bool operator!=(const std::wstring& name) const { return !(*this == name); }

private:
  e_ModalResult m_code;
  std::wstring m_name;
};

} // namespace tsr
