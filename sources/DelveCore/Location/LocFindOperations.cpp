/*
 * Picks objects out of a location by visiting them. An operation is passed to ForEachObject, tests
 * one object per call and keeps its matches by counted reference, so the results stay valid after
 * the visit. The two free functions run such an operation over a location and reduce what it found
 * to a single pointer.
 */
#include <DelveCore/Location/LocFindOperations.h>

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocSearch.h>

namespace DelveCore {

void LocFindObjectByExtractIdOperation::DoLocObjectOperation(LocObject& object) {
  // The visit is not stopped at a match: if two objects share the id, the later one replaces the
  // earlier.
  if (object.Design().GetExtractId() == m_extractId)
    m_object = &object;
}

void LocFindActiveSearchObjectsOperation::DoLocObjectOperation(LocObject& object) {
  LocSearch* search = dynamic_cast<LocSearch*>(&object);
  if (search && search->IsActiveForSearch())
    m_objects.push_back(&object);
}

tsr::RefCounterPtr<LocBackground> FindObjectCover(const LocObjectHost& location,
                                                  const LocAttributeList& attributes) {
  const LocAttributeHiddenBeneath* beneath = attributes.GetAttribute<LocAttributeHiddenBeneath>();
  // Extract id 0 names no object.
  if (!beneath || beneath->IsEmpty())
    return nullptr;
  LocFindObjectByExtractIdOperation find(beneath->GetCover());
  location.ForEachObject(find);
  // A cover id that belongs to an object of another class gives null, just as an unknown id does.
  return dynamic_cast<LocBackground*>(find.GetObject());
}

void LocFindObjectsBySearchIdOperation::DoLocObjectOperation(LocObject& object) {
  if (dynamic_cast<LocSearch*>(&object) && m_id.TestObject(object))
    m_objects.push_back(&object);
}

void LocFindObjectsForScriptOperation::DoLocObjectOperation(LocObject& object) {
  if (IsObjectScriptId(object, m_id))
    m_objects.push_back(&object);
}

void LocFindObjectsByTypeOperation::DoLocObjectOperation(LocObject& object) {
  if (object.GetType() == m_type)
    m_objects.push_back(&object);
}

bool FindObjectForScript(const LocObjectHost& location, const std::wstring& id,
                         tsr::RefCounterPtr<LocObject>& object) {
  LocFindObjectsForScriptOperation find(id);
  location.ForEachObject(find);
  // Cleared before the result is read, so a caller's earlier object cannot pass for a match.
  object = nullptr;
  if (!find.GetObjects().empty())
    object = find.GetObjects().front();
  return !object.IsNull();
}

} // namespace DelveCore
