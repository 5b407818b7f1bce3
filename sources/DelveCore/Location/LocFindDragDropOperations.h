#pragma once

#include <DelveCore/Location/LocDrag.h>
#include <DelveCore/Location/LocDrop.h>
#include <DelveCore/Location/LocObjectOperation.h>

#include <string>
#include <vector>

namespace DelveCore {

// The drag objects of a family, and of one member unless it is empty, in visiting order.
class LocFindDragObjectsByFamily : public LocObjectOperation {
public:
  LocFindDragObjectsByFamily(const std::wstring& family, const std::wstring& member)
      : m_family(family), m_member(member) {}
  void DoLocObjectOperation(LocObject& object) override;
  const std::vector<tsr::RefCounterPtr<LocDrag>>& Objects() const { return m_objects; }

private:
  std::wstring m_family;
  std::wstring m_member;
  std::vector<tsr::RefCounterPtr<LocDrag>> m_objects;
};

// The last drop target of a family in visiting order; null when none.
class LocFindDropObjectByFamily : public LocObjectOperation {
public:
  explicit LocFindDropObjectByFamily(const std::wstring& family) : m_family(family) {}
  void DoLocObjectOperation(LocObject& object) override;
  LocDrop* GetObject() const { return m_drop.Get(); }

private:
  std::wstring m_family;
  tsr::RefCounterPtr<LocDrop> m_drop;
};

} // namespace DelveCore
