#pragma once

#include <DelveCore/Level/HOCollector.h>

#include <string>
#include <vector>

namespace DelveCore {

class WordTaskHOTask;

// The runtime of a word task: collector sub-task k is the task's sub-task
// GetChosenSubTasks()[k]; a level may use only a random few optional ones.
class WordTaskHOCollector : public HOCollector {
public:
  // Takes the level's stored choice, or chooses and stores it.
  WordTaskHOCollector(Location& location, Inventory* inventory, WordTaskHOTask& task);

  int GetSubTaskCount() const override { return static_cast<int>(m_chosenSubTasks.size()); }
  // Every existing object of the block's ids has vanished; true outside the range.
  bool IsSubTaskDone(int subTask) const override;
  // The objects of the chosen sub-tasks that are not found yet.
  void GetAllObjectsForSearchHelp(Objects& objects) const override;

  const std::vector<int>& GetChosenSubTasks() const { return m_chosenSubTasks; }
  int GetActiveSubTask() const { return m_activeSubTask; }
  // The first sub-task one of whose ids asks for the object; -1 when none.
  int FindSubtaskByObject(const LocObject& object) const;
  // Objects that are not hidden.
  int GetSubtaskSearchObjects(int subTask) const;
  int GetTotalSearchObjects() const;
  // Objects that exist, are not hidden and have not vanished.
  int GetSubtaskRemainingSearchObjects(int subTask) const;
  int GetRemainingSearchObjects() const;
  // The sentence in the current language for the remaining count, its first
  // "{number}" replaced by that count.
  std::wstring GetSubTaskDisplayText(int subTask) const;
  // Activates every object of the sub-task toward the given place.
  void SetActiveSubTask(int subTask, const HOBinding& binding,
                        const tsr::RefCounterPtr<PositionBinding>& position);

  void OnObjectVanished(Location& location, LocObject* object) override;

private:
  void InitSearchTasks();
  // The objects of every id of the sub-task's block, id by id; none outside the range.
  Objects GetSubTaskObjects(int subTask) const;

  tsr::RefCounterPtr<WordTaskHOTask> m_task;
  int m_activeSubTask = -1;
  std::vector<int> m_chosenSubTasks;
};

} // namespace DelveCore
