/*
 * Common base of the task runtimes: it listens to the location, sends search objects to their
 * place in the UI and raises the done and solved signals. The solved state is not stored but
 * worked out from the subclass's GetSubTaskCount and IsSubTaskDone. Click overcast goes on in the
 * constructor and off in SignalSolved.
 */
#include <DelveCore/Level/HOCollector.h>

#include <DelveCore/Game/Inventory.h>
#include <DelveCore/Game/InventoryItem.h>
#include <DelveCore/HOTaskUI/HOBinding.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/Location/LocationInfoScreen.h>

#include <Tessera/Nucleus/GameRandom.h>

namespace DelveCore {

HOCollector::HOCollector(Location& location, Inventory* inventory, HOTask& task)
    : m_location(&location), m_inventory(inventory), m_task(&task) {
  m_location->AddSink(*this);
  if (LocationInfoScreen* screen = m_location->GetScreen())
    screen->EnableClickOvercast(true);
}

HOCollector::~HOCollector() {
  // The members are released only after this body, so the location still exists here.
  m_location->RemoveSink(*this);
}

bool HOCollector::IsHOTaskSolved() const {
  const int count = GetSubTaskCount();
  for (int i = 0; i < count; ++i) {
    if (!IsSubTaskDone(i))
      return false;
  }
  return true;
}

void HOCollector::GetObjectsForSearchHelp(Objects& objects) const {
  Objects all;
  GetAllObjectsForSearchHelp(all);
  // The random index is used directly as a subscript, so an empty list must not get this far;
  // nothing is appended then.
  if (!all.empty())
    objects.push_back(all[static_cast<size_t>(tsr::GameRandom::Index(static_cast<int>(all.size())))]);
}

void HOCollector::GetAllObjectsForSearchHelp(Objects& objects) const {
  LocFindActiveSearchObjectsOperation find;
  m_location->ForEachObject(find);
  for (const tsr::RefCounterPtr<LocObject>& object : find.GetObjects()) {
    if (dynamic_cast<LocSearch*>(object.Get()) && !object->State().IsObjectFound())
      objects.push_back(object);
  }
}

void HOCollector::CheatSolve() {
  // Gathered first, so that marking objects found does not happen while the location is being
  // iterated.
  Objects objects;
  GetAllObjectsForSearchHelp(objects);
  for (const tsr::RefCounterPtr<LocObject>& object : objects) {
    if (dynamic_cast<LocSearch*>(object.Get()) && !object->State().IsObjectFound())
      object->State().SetObjectFound(true);
  }
}

void HOCollector::ActivateObject(LocObject& object, const HOBinding& binding,
                                 const tsr::RefCounterPtr<PositionBinding>& position) const {
  // Inventory objects return from this branch and so never get the task binding below.
  if (LocInventory* inventoryObject = dynamic_cast<LocInventory*>(&object)) {
    tsr::RefCounterPtr<InventoryItem> item;
    if (m_inventory)
      item = m_inventory->FindItem(*m_location, object);
    inventoryObject->ActivateForSearch();
    // No item, for want of an inventory or of a match, counts as not being equipment.
    const tsr::RefCounterPtr<UIBinding> target =
        item && item->IsEquipment() ? binding.GetEquipmentBinding() : binding.GetInventoryBinding();
    object.SetUIBinding(target.Get());
    return;
  }
  if (LocSearch* search = dynamic_cast<LocSearch*>(&object)) {
    search->ActivateForSearch();
    object.SetUIBinding(binding.GetTaskBinding(position).Get());
  }
}

void HOCollector::SignalSubTaskDone(Location& location, int subTask) {
  const tsr::RefCounterPtr<HOCollector> hold(this);
  Signal(&HOCollectorEventSink::OnSubTaskDone, *this, subTask);
  // Tested after the sinks have run, so changes they make to the objects count. The reference
  // above keeps the collector valid for this call even if a sink let go of it.
  if (IsHOTaskSolved())
    SignalSolved(location);
}

void HOCollector::SignalSolved(Location& location) {
  const tsr::RefCounterPtr<HOCollector> hold(this);
  Signal(&HOCollectorEventSink::OnHOTaskSolved, *this);
  if (LocationInfoScreen* screen = location.GetScreen())
    screen->EnableClickOvercast(false);
}

} // namespace DelveCore
