#pragma once

#include <DelveCore/Location/LocObjectOperation.h>
#include <DelveCore/Location/LocObjectType.h>
#include <DelveCore/Location/SearchId.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <utility>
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

// The objects that answer to a script id (IsObjectScriptId), in visiting order.
class LocFindObjectsForScriptOperation : public LocObjectOperation {
public:
  explicit LocFindObjectsForScriptOperation(std::wstring id) : m_id(std::move(id)) {}
  void DoLocObjectOperation(LocObject& object) override;
  const std::vector<tsr::RefCounterPtr<LocObject>>& GetObjects() const { return m_objects; }
  // The first found object of the kind; null when none.
  template <class T> T* GetObject() const {
    for (const tsr::RefCounterPtr<LocObject>& object : m_objects) {
      if (T* found = dynamic_cast<T*>(object.Get()))
        return found;
    }
    return nullptr;
  }

private:
  std::wstring m_id;
  std::vector<tsr::RefCounterPtr<LocObject>> m_objects;
};

// The objects of one type, in visiting order.
class LocFindObjectsByTypeOperation : public LocObjectOperation {
public:
  explicit LocFindObjectsByTypeOperation(e_LocObjectType type) : m_type(type) {}
  void DoLocObjectOperation(LocObject& object) override;
  const std::vector<tsr::RefCounterPtr<LocObject>>& GetObjects() const { return m_objects; }

private:
  e_LocObjectType m_type;
  std::vector<tsr::RefCounterPtr<LocObject>> m_objects;
};

// Stores the first object of the location answering to the script id; false
// and null when none does.
bool FindObjectForScript(const LocObjectHost& location, const std::wstring& id,
                         tsr::RefCounterPtr<LocObject>& object);

} // namespace DelveCore
