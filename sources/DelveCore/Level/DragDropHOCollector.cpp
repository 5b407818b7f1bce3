/*
 * Steps a drag-and-drop task forward through its sub-tasks. StartNextSubTask stores the next open
 * index in m_currentSubTask, and the search help and the drop handler go by that index. Whether a
 * sub-task is done is not stored here: IsSubTaskDone reads it from the location's objects on each
 * call. OnDragObjectDropped reports progress but does not move on; that takes another call to
 * StartNextSubTask.
 */
#include <DelveCore/Level/DragDropHOCollector.h>

#include <DelveCore/Level/DragDropHOTask.h>
#include <DelveCore/Location/LocFindDragDropOperations.h>
#include <DelveCore/Location/Location.h>

#include <algorithm>

namespace DelveCore {

namespace {

// Sub-tasks of one family share a drop target, so collecting for all of them would otherwise list
// it repeatedly.
void AddOnce(HOCollector::Objects& objects, LocObject* object) {
  if (std::find(objects.begin(), objects.end(), tsr::RefCounterPtr<LocObject>(object)) == objects.end())
    objects.push_back(object);
}

} // namespace

DragDropHOCollector::DragDropHOCollector(Location& location, Inventory* inventory, DragDropHOTask& task)
    : HOCollector(location, inventory, task), m_task(&task) {}

int DragDropHOCollector::GetSubTaskCount() const {
  return m_task->GetSubTaskCount();
}

LocDrop* DragDropHOCollector::FindDrop(const std::wstring& family) const {
  LocFindDropObjectByFamily find(family);
  GetLocation().ForEachObject(find);
  return find.GetObject();
}

bool DragDropHOCollector::IsSubTaskDone(int subTask) const {
  // -1 stands for no sub-task in progress; counting it as done makes GetObjectsForTask, and so the
  // search help, return nothing.
  if (subTask == -1)
    return true;
  const DragDropHOSubTask task = m_task->GetSubTask(subTask);
  if (task.DragObjectName.empty()) {
    const LocDrop* drop = FindDrop(task.FamilyName);
    return !drop || drop->IsFilled();
  }
  LocFindDragObjectsByFamily find(task.FamilyName, task.DragObjectName);
  GetLocation().ForEachObject(find);
  return find.Objects().empty() || !find.Objects().front()->IsExisting();
}

std::wstring DragDropHOCollector::GetTaskDisplayText(int subTask) const {
  return subTask == -1 ? std::wstring() : m_task->GetSubTaskText(subTask);
}

void DragDropHOCollector::ActivateObjects(int subTask) {
  const DragDropHOSubTask task = m_task->GetSubTask(subTask);
  LocFindDragObjectsByFamily find(task.FamilyName, task.DragObjectName);
  GetLocation().ForEachObject(find);
  for (const tsr::RefCounterPtr<LocDrag>& drag : find.Objects())
    drag->ActivateForSearch();
}

bool DragDropHOCollector::StartNextSubTask(int& subTask) {
  // The scan starts behind the current index: from 0, with 1 already done, it goes on to 2. From
  // -1 it starts at 0.
  for (int i = m_currentSubTask + 1; i < GetSubTaskCount(); ++i) {
    if (IsSubTaskDone(i))
      continue;
    m_currentSubTask = i;
    subTask = i;
    ActivateObjects(i);
    return true;
  }
  // Reset before signalling, so that sinks see no active sub-task and later drops are ignored.
  m_currentSubTask = -1;
  subTask = -1;
  // A sink may release the last outside reference while the signal runs; this one keeps the
  // collector alive until the return.
  const tsr::RefCounterPtr<DragDropHOCollector> hold(this);
  Signal(&HOCollectorEventSink::OnHOTaskSolved, *this);
  return false;
}

void DragDropHOCollector::GetObjectsForTask(int subTask, Objects& objects) const {
  if (IsSubTaskDone(subTask))
    return;
  const DragDropHOSubTask task = m_task->GetSubTask(subTask);
  LocFindDragObjectsByFamily find(task.FamilyName, task.DragObjectName);
  GetLocation().ForEachObject(find);
  for (const tsr::RefCounterPtr<LocDrag>& drag : find.Objects()) {
    if (drag->IsExisting())
      AddOnce(objects, drag.Get());
  }
  if (LocDrop* drop = FindDrop(task.FamilyName))
    AddOnce(objects, drop);
}

void DragDropHOCollector::GetObjectsForSearchHelp(Objects& objects) const {
  GetObjectsForTask(m_currentSubTask, objects);
}

void DragDropHOCollector::GetAllObjectsForSearchHelp(Objects& objects) const {
  for (int i = 0; i < GetSubTaskCount(); ++i)
    GetObjectsForTask(i, objects);
}

void DragDropHOCollector::CheatSolve() {
  const tsr::RefCounterPtr<DragDropHOCollector> hold(this);
  for (int i = 0; i < GetSubTaskCount(); ++i) {
    if (IsSubTaskDone(i))
      continue;
    // GetObjectsForSearchHelp and the family check in OnDragObjectDropped both use this index, so
    // it must be set before the first drop.
    m_currentSubTask = i;
    ActivateObjects(i);
    Objects objects;
    GetObjectsForSearchHelp(objects);
    for (const tsr::RefCounterPtr<LocObject>& object : objects) {
      LocDrag* drag = dynamic_cast<LocDrag*>(object.Get());
      // The list also holds the target, which the cast filters out, and it was taken before the
      // first drop, so existence is tested again.
      if (!drag || !drag->IsExisting())
        continue;
      if (LocDrop* drop = FindDrop(drag->GetFamily()))
        drop->Drop(*drag);
    }
  }
}

void DragDropHOCollector::OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) {
  if (m_currentSubTask == -1 || !drop.second ||
      drop.second->GetFamily() != m_task->GetSubTask(m_currentSubTask).FamilyName)
    return;
  const tsr::RefCounterPtr<DragDropHOCollector> hold(this);
  // A copy, because a sink may call StartNextSubTask and change the member between the two
  // signals.
  const int subTask = m_currentSubTask;
  Signal(&HOCollectorEventSink::OnSubTaskTextChanged, *this, subTask);
  if (!IsSubTaskDone(subTask))
    return;
  Signal(&HOCollectorEventSink::OnSubTaskDone, *this, subTask);
  // Only the last index ends the task here: with three sub-tasks, 2 signals solved and 1 returns.
  // If the remaining ones are already done, StartNextSubTask signals it instead.
  if (subTask + 1 < GetSubTaskCount())
    return;
  SignalSolved(location);
}

} // namespace DelveCore
