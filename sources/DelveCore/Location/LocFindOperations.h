#pragma once

#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/SearchId.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace DelveCore {

class LocAttributeList;
class LocBackground;
class LocObject;
class LocObjectHost;

// The last object, in visiting order, with the extract id.
class LocFindObjectByExtractIdOperation : public LocObjectOperation {
public:
  explicit LocFindObjectByExtractIdOperation(int extractId) : m_extractId(extractId) {}
  void DoLocObjectOperation(LocObject& object) override;
  LocObject* GetObject() const { return m_object.Get(); }

private:
  int m_extractId;
  tsr::RefCounterPtr<LocObject> m_object;
};

// The search and inventory objects a task has activated, in visiting order.
class LocFindActiveSearchObjectsOperation : public LocObjectOperation {
public:
  void DoLocObjectOperation(LocObject& object) override;
  const std::vector<tsr::RefCounterPtr<LocObject>>& GetObjects() const { return m_objects; }

private:
  std::vector<tsr::RefCounterPtr<LocObject>> m_objects;
};

// The background object that the "hidden-beneath" attribute names; null when none.
tsr::RefCounterPtr<LocBackground> FindObjectCover(const LocObjectHost& location,
                                                  const LocAttributeList& attributes);

// The search and inventory objects that the search id asks for, in visiting order.
class LocFindObjectsBySearchIdOperation : public LocObjectOperation {
public:
  explicit LocFindObjectsBySearchIdOperation(const SearchId& id) : m_id(id) {}
  void DoLocObjectOperation(LocObject& object) override;
  const std::vector<tsr::RefCounterPtr<LocObject>>& GetObjects() const { return m_objects; }

private:
  SearchId m_id;
  std::vector<tsr::RefCounterPtr<LocObject>> m_objects;
};

} // namespace DelveCore
