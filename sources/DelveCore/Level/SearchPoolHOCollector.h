#pragma once

#include <DelveCore/Level/HOCollector.h>
#include <DelveCore/Level/SearchPool.h>

#include <string>
#include <vector>

namespace DelveCore {

class SearchPoolHOTask;

// The runtime of a word-list or picture-list task: sub-task i asks for the
// objects of the i-th chosen search id.
class SearchPoolHOCollector : public HOCollector, public SearchPoolFilter {
public:
  // Takes the level's stored choice, or chooses from the task's pool and stores it.
  SearchPoolHOCollector(Location& location, Inventory* inventory, SearchPoolHOTask& task);

  int GetSubTaskCount() const override { return static_cast<int>(m_searchIds.size()); }
  // Every available object of the sub-task has vanished (also when none is available).
  bool IsSubTaskDone(int subTask) const override;
  // Replaces what objects held.
  void GetAllObjectsForSearchHelp(Objects& objects) const override;
  void CheatSolve() override;
  // Some available object of the id is not found yet.
  bool IsSearchIdAvailable(const SearchId& id) override;

  const std::vector<SearchId>& GetSearchIds() const { return m_searchIds; }
  // The first sub-task whose id matches the object; -1 when none does.
  int FindSearchTask(const LocObject& object) const;
  // The objects of every sub-task that are not hidden, sub-task by sub-task.
  void GetAllSearchObjects(Objects& objects) const;
  int GetAllSearchObjectsCount() const;
  // Of those, the available ones that have not vanished.
  int GetRemainingSearchObjectsCount() const;
  // "<found> / <total>"; empty without objects.
  std::wstring GetScoreText() const;
  std::wstring GetSubTaskThumbnailPath(int subTask) const;
  std::wstring GetSubTaskDisplayText(int subTask) const;
  // Activates every available object of the sub-task toward the given place.
  void SetActiveSubTask(int subTask, const HOBinding& binding,
                        const tsr::RefCounterPtr<PositionBinding>& position);

  void OnObjectVanished(Location& location, LocObject* object) override;

private:
  void InitSearchTasks(const SearchPoolHOTask& task);
  // No objects for an index outside the sub-tasks.
  Objects GetSubTaskObjects(int subTask) const;

  std::vector<SearchId> m_searchIds;
};

} // namespace DelveCore
