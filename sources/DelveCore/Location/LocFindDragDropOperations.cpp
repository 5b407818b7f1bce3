/*
 * Picks the drag objects or the drop target of one family out of the objects passed in one at a
 * time; objects of another type fail the cast and are skipped.
 */
#include <DelveCore/Location/LocFindDragDropOperations.h>

namespace DelveCore {

void LocFindDragObjectsByFamily::DoLocObjectOperation(LocObject& object) {
  LocDrag* drag = dynamic_cast<LocDrag*>(&object);
  if (drag && drag->GetFamily() == m_family && (m_member.empty() || drag->GetFamilyMember() == m_member))
    m_objects.push_back(drag);
}

void LocFindDropObjectByFamily::DoLocObjectOperation(LocObject& object) {
  LocDrop* drop = dynamic_cast<LocDrop*>(&object);
  if (drop && drop->GetFamily() == m_family)
    m_drop = drop;
}

} // namespace DelveCore
