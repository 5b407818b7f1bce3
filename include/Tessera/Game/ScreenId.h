#pragma once

namespace tsr {

// A screen's id in its screen list, unique for the run; -1 is free.
class ScreenId {
public:
  ScreenId(int id = -1) : m_id(id) {} // NOLINT: implicit by design
  bool IsFree() const { return m_id == -1; }
  void SetFree() { m_id = -1; }
  int Get() const { return m_id; }
  bool operator==(const ScreenId& other) const { return m_id == other.m_id; }
  bool operator!=(const ScreenId& other) const { return m_id != other.m_id; }

private:
  int m_id;
};

} // namespace tsr
