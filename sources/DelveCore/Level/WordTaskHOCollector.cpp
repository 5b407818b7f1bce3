/*
 * Runs a word task: it settles which sub-tasks take part, records that in the level state and
 * derives progress from the objects in the location. Two kinds of index are in play: callers pass
 * a position in the chosen list, and m_chosenSubTasks turns it into the task's own index before
 * m_task is asked. Objects are collected anew on each call, so counts follow their current state
 * without any bookkeeping here.
 */
#include <DelveCore/Level/WordTaskHOCollector.h>

#include <DelveCore/Level/WordTaskHOTask.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/Location.h>

#include <Tessera/Nucleus/GameRandom.h>

#include <algorithm>

namespace DelveCore {

WordTaskHOCollector::WordTaskHOCollector(Location& location, Inventory* inventory, WordTaskHOTask& task)
    : HOCollector(location, inventory, task), m_task(&task) {
  InitSearchTasks();
}

void WordTaskHOCollector::InitSearchTasks() {
  LevelGameState& level = GetLocation().GameState().LevelState();
  if (!level.GetSearchTasks().empty()) {
    // An index the task does not have stays as a sub-task without a block, which counts as done.
    m_chosenSubTasks = level.GetSearchTasks();
    return;
  }
  // Without a positive size, optional sub-tasks are used like the others. With size 2 and
  // sub-tasks 1, 3, 4 of 0 to 4 optional, 0 and 2 are fixed and one of the optional three is
  // removed, for example 3, which gives 0, 1, 2, 4 after sorting.
  const int randomSubSet = m_task->GetRandomSubSet();
  std::vector<int> optional;
  for (int i = 0; i < m_task->GetSubTaskCount(); ++i) {
    if (randomSubSet > 0 && m_task->GetSubTask(i)->IsOptional())
      optional.push_back(i);
    else
      m_chosenSubTasks.push_back(i);
  }
  if (randomSubSet > 0) {
    while (optional.size() > static_cast<size_t>(randomSubSet))
      optional.erase(optional.begin() + tsr::GameRandom::Index(static_cast<int>(optional.size())));
  }
  m_chosenSubTasks.insert(m_chosenSubTasks.end(), optional.begin(), optional.end());
  // The optional ones were appended at the end; sorting puts them back among the fixed ones in the
  // task's order.
  std::sort(m_chosenSubTasks.begin(), m_chosenSubTasks.end());
  level.SetSearchTasks(m_chosenSubTasks);
}

HOCollector::Objects WordTaskHOCollector::GetSubTaskObjects(int subTask) const {
  Objects objects;
  if (subTask < 0 || subTask >= GetSubTaskCount())
    return objects;
  const tsr::RefCounterPtr<SearchPoolBlock> block = m_task->GetSubTask(m_chosenSubTasks[subTask]);
  // A stored index beyond the task's sub-tasks gets a null block here and so has no objects.
  if (!block)
    return objects;
  for (const SearchId& id : block->Objects()) {
    LocFindObjectsBySearchIdOperation find(id);
    GetLocation().ForEachObject(find);
    objects.insert(objects.end(), find.GetObjects().begin(), find.GetObjects().end());
  }
  return objects;
}

bool WordTaskHOCollector::IsSubTaskDone(int subTask) const {
  for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(subTask)) {
    // Hidden objects are not exempt: one that exists and has not vanished keeps the sub-task open,
    // although the remaining count leaves it out. A remaining count of 0 therefore does not prove
    // that the sub-task is done.
    if (object->State().IsExisting() && !object->State().IsObjectVanished())
      return false;
  }
  return true;
}

// Adds to the caller's list without clearing it, and includes hidden objects.
void WordTaskHOCollector::GetAllObjectsForSearchHelp(Objects& objects) const {
  for (int i = 0; i < GetSubTaskCount(); ++i) {
    for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(i)) {
      if (!object->State().IsObjectFound())
        objects.push_back(object);
    }
  }
}

int WordTaskHOCollector::FindSubtaskByObject(const LocObject& object) const {
  for (int i = 0; i < GetSubTaskCount(); ++i) {
    for (const tsr::RefCounterPtr<LocObject>& candidate : GetSubTaskObjects(i)) {
      // Compares identity, not ids, so the object must be the very instance held by the location.
      if (candidate.Get() == &object)
        return i;
    }
  }
  return -1;
}

int WordTaskHOCollector::GetSubtaskSearchObjects(int subTask) const {
  const Objects objects = GetSubTaskObjects(subTask);
  return static_cast<int>(
      std::count_if(objects.begin(), objects.end(),
                    [](const tsr::RefCounterPtr<LocObject>& o) { return !o->State().IsHidden(); }));
}

// Sums per sub-task, so an object asked for by two sub-tasks counts twice.
int WordTaskHOCollector::GetTotalSearchObjects() const {
  int total = 0;
  for (int i = 0; i < GetSubTaskCount(); ++i)
    total += GetSubtaskSearchObjects(i);
  return total;
}

int WordTaskHOCollector::GetSubtaskRemainingSearchObjects(int subTask) const {
  const Objects objects = GetSubTaskObjects(subTask);
  return static_cast<int>(
      std::count_if(objects.begin(), objects.end(), [](const tsr::RefCounterPtr<LocObject>& o) {
        const LocObjectGameState& state = o->State();
        return !state.IsObjectVanished() && state.IsExisting() && !state.IsHidden();
      }));
}

int WordTaskHOCollector::GetRemainingSearchObjects() const {
  int remaining = 0;
  for (int i = 0; i < GetSubTaskCount(); ++i)
    remaining += GetSubtaskRemainingSearchObjects(i);
  return remaining;
}

std::wstring WordTaskHOCollector::GetSubTaskDisplayText(int subTask) const {
  if (subTask < 0 || subTask >= GetSubTaskCount())
    return std::wstring();
  const int remaining = GetSubtaskRemainingSearchObjects(subTask);
  const int index = m_chosenSubTasks[subTask];
  // Counts of 0 and 1 use the singular, larger ones the plural. If that form has no text in the
  // current language, the other form is tried, so a task with just one form still shows a
  // sentence.
  std::wstring text = m_task->GetSubTaskText(index, remaining > 1);
  if (text.empty())
    text = m_task->GetSubTaskText(index, remaining <= 1);
  const std::wstring placeholder = L"{number}";
  const size_t at = text.find(placeholder);
  // A sentence without the placeholder is shown unchanged.
  if (at != std::wstring::npos)
    text.replace(at, placeholder.size(), std::to_wstring(remaining));
  return text;
}

void WordTaskHOCollector::SetActiveSubTask(int subTask, const HOBinding& binding,
                                           const tsr::RefCounterPtr<PositionBinding>& position) {
  // Refusing before the assignment leaves the previously active sub-task in place when the index
  // is out of range or has no block.
  if (subTask < 0 || subTask >= GetSubTaskCount() || !m_task->GetSubTask(m_chosenSubTasks[subTask]))
    return;
  m_activeSubTask = subTask;
  for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(subTask))
    ActivateObject(*object, binding, position);
}

void WordTaskHOCollector::OnObjectVanished(Location& location, LocObject* object) {
  // A null object, or one that no sub-task asks for, is still passed on, with -1 as its sub-task.
  SignalSubTaskDone(location, object ? FindSubtaskByObject(*object) : -1);
}

} // namespace DelveCore
