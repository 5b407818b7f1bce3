/*
 * Chooses the collector class for a task by its type value, and confirms the task's actual class
 * with a cast before constructing.
 */
#include <DelveCore/Level/HOCollectorFactory.h>

#include <DelveCore/Level/DragDropHOCollector.h>
#include <DelveCore/Level/DragDropHOTask.h>
#include <DelveCore/Level/HOTask.h>
#include <DelveCore/Level/SearchPoolHOCollector.h>
#include <DelveCore/Level/WordTaskHOCollector.h>
#include <DelveCore/Level/WordTaskHOTask.h>

namespace DelveCore {

tsr::RefCounterPtr<HOCollector> HOCollectorFactory::CreateHOCollector(Location& location,
                                                                      Inventory* inventory, HOTask& task) {
  switch (task.GetTaskType()) {
  // Both list kinds are search pool tasks and share one collector class.
  case e_HOTaskType_WordList:
  case e_HOTaskType_PictureList:
    // The collector needs the concrete task class, so a task whose GetTaskType does not agree with
    // its class yields null instead of a bad reference.
    if (SearchPoolHOTask* pool = dynamic_cast<SearchPoolHOTask*>(&task))
      return new SearchPoolHOCollector(location, inventory, *pool);
    return nullptr;
  case e_HOTaskType_WordTask:
    if (WordTaskHOTask* words = dynamic_cast<WordTaskHOTask*>(&task))
      return new WordTaskHOCollector(location, inventory, *words);
    return nullptr;
  case e_HOTaskType_DragDrop:
    if (DragDropHOTask* drops = dynamic_cast<DragDropHOTask*>(&task))
      return new DragDropHOCollector(location, inventory, *drops);
    return nullptr;
  default:
    return nullptr;
  }
}

} // namespace DelveCore
