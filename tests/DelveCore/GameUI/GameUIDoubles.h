#pragma once
// Doubles shared by the interface screens' tests: a one-item task solved when
// told.
#include <DelveCore/Level/HOCollector.h>

namespace gameuitest {

// A task of one sub-task, solved when told.
class TaskDouble : public DelveCore::HOCollector {
public:
  TaskDouble(DelveCore::Location& location, DelveCore::HOTask& task) : HOCollector(location, nullptr, task) {}
  int GetSubTaskCount() const override { return 1; }
  bool IsSubTaskDone(int) const override { return solved; }
  bool solved = false;
};

} // namespace gameuitest
