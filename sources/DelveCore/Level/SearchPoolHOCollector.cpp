/*
 * Runs a search task in which each sub-task is one search id. Construction settles the list of
 * ids, from the level state or from the pool, and later calls look the objects up afresh in the
 * location and judge them by their state. Found and vanished are separate conditions: search help
 * and the cheat pass over found objects, while completion and the score go by vanished ones. When
 * an object vanishes, it is traced back to its sub-task, which is then signalled.
 */
#include <DelveCore/Level/SearchPoolHOCollector.h>

#include <DelveCore/Level/SearchDisplayText.h>
#include <DelveCore/Location/LocFindOperations.h>
#include <DelveCore/Location/LocSearch.h>
#include <DelveCore/Location/Location.h>

#include <algorithm>

namespace DelveCore {

namespace {

bool IsAvailable(const LocObject& object) {
  return object.State().IsExisting() && !object.State().IsHidden();
}

} // namespace

SearchPoolHOCollector::SearchPoolHOCollector(Location& location, Inventory* inventory, SearchPoolHOTask& task)
    : HOCollector(location, inventory, task) {
  InitSearchTasks(task);
}

// Runs in the constructor body, after the base class has been built, because choosing calls back
// into IsSearchIdAvailable, which needs the location.
void SearchPoolHOCollector::InitSearchTasks(const SearchPoolHOTask& task) {
  LevelGameState& level = GetLocation().GameState().LevelState();
  // A stored choice is taken without filtering, so ids whose objects have been found since keep
  // their sub-task index. An empty stored list counts as no choice, and the selection is made
  // again.
  if (!level.GetSearchObjects().empty()) {
    m_searchIds = level.GetSearchObjects();
    return;
  }
  SearchPool pool;
  task.GetSearchPool(pool);
  pool.SelectSeachObjects(m_searchIds, this);
  level.SetSearchObjects(m_searchIds);
}

HOCollector::Objects SearchPoolHOCollector::GetSubTaskObjects(int subTask) const {
  if (subTask < 0 || subTask >= GetSubTaskCount())
    return Objects();
  LocFindObjectsBySearchIdOperation find(m_searchIds[static_cast<size_t>(subTask)]);
  GetLocation().ForEachObject(find);
  return find.GetObjects();
}

// Hidden or non-existing objects do not hold a sub-task open. An index out of range yields no
// objects and therefore also counts as done.
bool SearchPoolHOCollector::IsSubTaskDone(int subTask) const {
  for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(subTask)) {
    if (IsAvailable(*object) && !object->State().IsObjectVanished())
      return false;
  }
  return true;
}

bool SearchPoolHOCollector::IsSearchIdAvailable(const SearchId& id) {
  LocFindObjectsBySearchIdOperation find(id);
  GetLocation().ForEachObject(find);
  const auto& objects = find.GetObjects();
  return std::any_of(objects.begin(), objects.end(), [](const tsr::RefCounterPtr<LocObject>& object) {
    return IsAvailable(*object) && !object->State().IsObjectFound();
  });
}

int SearchPoolHOCollector::FindSearchTask(const LocObject& object) const {
  for (size_t i = 0; i < m_searchIds.size(); ++i) {
    if (m_searchIds[i].TestObject(object))
      return static_cast<int>(i);
  }
  return -1;
}

// Appends without clearing, so the counting methods start from an empty list. An object matched by
// two of the ids is listed, and counted, twice.
void SearchPoolHOCollector::GetAllSearchObjects(Objects& objects) const {
  for (int i = 0; i < GetSubTaskCount(); ++i) {
    for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(i)) {
      if (!object->State().IsHidden())
        objects.push_back(object);
    }
  }
}

int SearchPoolHOCollector::GetAllSearchObjectsCount() const {
  Objects objects;
  GetAllSearchObjects(objects);
  return static_cast<int>(objects.size());
}

int SearchPoolHOCollector::GetRemainingSearchObjectsCount() const {
  Objects objects;
  GetAllSearchObjects(objects);
  return static_cast<int>(
      std::count_if(objects.begin(), objects.end(), [](const tsr::RefCounterPtr<LocObject>& object) {
        // Objects that do not exist are in the total but not in this count, so the score treats
        // them as collected: of 5 objects, 2 vanished and 1 other not existing leave 2, shown as
        // "3 / 5".
        return IsAvailable(*object) && !object->State().IsObjectVanished();
      }));
}

void SearchPoolHOCollector::GetAllObjectsForSearchHelp(Objects& objects) const {
  objects.clear();
  GetAllSearchObjects(objects);
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const tsr::RefCounterPtr<LocObject>& object) {
                                 return !IsAvailable(*object) || object->State().IsObjectFound();
                               }),
                objects.end());
}

void SearchPoolHOCollector::CheatSolve() {
  for (int i = 0; i < GetSubTaskCount(); ++i) {
    for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(i)) {
      // Sets the found flag, whereas IsSubTaskDone tests the vanished one.
      if (IsAvailable(*object) && !object->State().IsObjectFound())
        object->State().SetObjectFound(true);
    }
  }
}

std::wstring SearchPoolHOCollector::GetScoreText() const {
  const int total = GetAllSearchObjectsCount();
  if (total <= 0)
    return std::wstring();
  return std::to_wstring(total - GetRemainingSearchObjectsCount()) + L" / " + std::to_wstring(total);
}

std::wstring SearchPoolHOCollector::GetSubTaskThumbnailPath(int subTask) const {
  const Objects objects = GetSubTaskObjects(subTask);
  // The first object stands for the whole sub-task. The path is empty when there is no object or
  // when the first one is not a LocSearch.
  const LocSearch* search = objects.empty() ? nullptr : dynamic_cast<const LocSearch*>(objects.front().Get());
  return search ? search->GetThumbnailImageSource(true) : std::wstring();
}

std::wstring SearchPoolHOCollector::GetSubTaskDisplayText(int subTask) const {
  // The range is checked here because the id is read straight from the vector, without the check
  // inside GetSubTaskObjects.
  if (subTask < 0 || subTask >= GetSubTaskCount())
    return std::wstring();
  return GetSearchDisplayText(GetLocation(), m_searchIds[static_cast<size_t>(subTask)], true);
}

void SearchPoolHOCollector::SetActiveSubTask(int subTask, const HOBinding& binding,
                                             const tsr::RefCounterPtr<PositionBinding>& position) {
  for (const tsr::RefCounterPtr<LocObject>& object : GetSubTaskObjects(subTask)) {
    if (IsAvailable(*object))
      ActivateObject(*object, binding, position);
  }
}

void SearchPoolHOCollector::OnObjectVanished(Location& location, LocObject* object) {
  if (!object)
    return;
  const int subTask = FindSearchTask(*object);
  // Objects that no sub-task asks for can vanish too; they signal nothing.
  if (subTask < 0)
    return;
  SignalSubTaskDone(location, subTask);
}

} // namespace DelveCore
