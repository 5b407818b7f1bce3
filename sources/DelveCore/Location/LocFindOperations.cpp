#include <DelveCore/Location/LocFindOperations.h>

#include <DelveCore/Location/LocBackground.h>
#include <DelveCore/Location/LocObjectHost.h>
#include <DelveCore/Location/LocSearch.h>

namespace DelveCore {

void LocFindObjectByExtractIdOperation::DoLocObjectOperation(LocObject& object) {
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
  return dynamic_cast<LocBackground*>(find.GetObject());
}

void LocFindObjectsBySearchIdOperation::DoLocObjectOperation(LocObject& object) {
  if (dynamic_cast<LocSearch*>(&object) && m_id.TestObject(object))
    m_objects.push_back(&object);
}

} // namespace DelveCore
