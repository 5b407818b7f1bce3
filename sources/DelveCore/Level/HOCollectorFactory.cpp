#include <DelveCore/Level/HOCollectorFactory.h>

#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>

namespace DelveCore {

tsr::RefCounterPtr<HOCollector> HOCollectorFactory::CreateHOCollector(Location& location,
                                                                      Inventory* inventory, HOTask& task) {
  switch (task.GetTaskType()) {
  case e_HOTaskType_WordList:
  case e_HOTaskType_PictureList:
    if (SearchPoolHOTask* pool = dynamic_cast<SearchPoolHOTask*>(&task))
      return new SearchPoolHOCollector(location, inventory, *pool);
    return nullptr;
  default:
    // Word tasks and drag-and-drop tasks have no collector yet.
    return nullptr;
  }
}

} // namespace DelveCore
