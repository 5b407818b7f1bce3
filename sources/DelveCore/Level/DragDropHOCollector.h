#pragma once

#include <DelveCore/Level/HOCollector.h>

#include <string>

namespace DelveCore {

class DragDropHOTask;
class LocDrop;

// The runtime of a drag-and-drop task: one sub-task at a time, started by
// the panel, always forward.
class DragDropHOCollector : public HOCollector {
public:
  DragDropHOCollector(Location& location, Inventory* inventory, DragDropHOTask& task);

  int GetSubTaskCount() const override;
  // True for -1, for a family without target and for a filled target; with
  // a member, when its first drag object no longer exists (or there is none).
  bool IsSubTaskDone(int subTask) const override;
  // The drag objects and the target of the sub-task in progress.
  void GetObjectsForSearchHelp(Objects& objects) const override;
  void GetAllObjectsForSearchHelp(Objects& objects) const override;
  // Drops the open sub-tasks' objects on their targets.
  void CheatSolve() override;

  int GetActiveSubTaskIndex() const { return m_currentSubTask; }
  std::wstring GetTaskDisplayText(int subTask) const;
  void ActivateObjects(int subTask);
  // The next sub-task not done yet; false (and the task solved) when none is left.
  bool StartNextSubTask(int& subTask);
  // Nothing for a done sub-task.
  void GetObjectsForTask(int subTask, Objects& objects) const;

  void OnDragObjectDropped(Location& location, const std::pair<LocDrag*, LocDrop*>& drop) override;

private:
  LocDrop* FindDrop(const std::wstring& family) const;

  tsr::RefCounterPtr<DragDropHOTask> m_task;
  int m_currentSubTask = -1;
};

} // namespace DelveCore
