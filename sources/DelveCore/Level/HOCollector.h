#pragma once

#include <DelveCore/Level/HOCollectorEventSink.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Location/LocationEventSink.h>
#include <DelveCore/Location/PositionBinding.h>

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace DelveCore {

class HOBinding;
class Inventory;
class Location;
class LocObject;

// The runtime of one hidden-object task in one location: which objects
// belong to it, which sub-tasks are done, and the objects for the search help.
class HOCollector : public tsr::RefCounter,
                    public tsr::EventSourceT<HOCollectorEventSink>,
                    public LocationEventSink {
public:
  using Objects = std::vector<tsr::RefCounterPtr<LocObject>>;

  // Listens to the location and switches its screen's click penalty on. The
  // inventory may be null: inventory objects then fly to the inventory.
  HOCollector(Location& location, Inventory* inventory, HOTask& task);
  ~HOCollector() override;
  HOCollector(const HOCollector&) = delete;
  HOCollector& operator=(const HOCollector&) = delete;

  Location& GetLocation() const { return *m_location; }
  e_HOTaskType GetTaskType() const { return m_task->GetTaskType(); }

  // Every sub-task done (true without sub-tasks).
  virtual bool IsHOTaskSolved() const;
  virtual int GetSubTaskCount() const = 0;
  virtual bool IsSubTaskDone(int subTask) const = 0;
  // Appends one object, picked at random, of GetAllObjectsForSearchHelp.
  virtual void GetObjectsForSearchHelp(Objects& objects) const;
  // Appends the active search objects not yet found.
  virtual void GetAllObjectsForSearchHelp(Objects& objects) const;
  // Marks those objects found; signals nothing itself.
  virtual void CheatSolve();

protected:
  // Activates a search object for search and gives it the destination of its flight.
  void ActivateObject(LocObject& object, const HOBinding& binding,
                      const tsr::RefCounterPtr<PositionBinding>& position) const;
  // Signals the sub-task done and, when that solved the task, SignalSolved.
  void SignalSubTaskDone(Location& location, int subTask);
  // Signals the task solved and switches the location screen's click penalty off.
  void SignalSolved(Location& location);

private:
  tsr::RefCounterPtr<Location> m_location;
  tsr::RefCounterPtr<Inventory> m_inventory;
  tsr::RefCounterPtr<HOTask> m_task;
};

} // namespace DelveCore
