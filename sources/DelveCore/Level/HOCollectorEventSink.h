#pragma once

namespace DelveCore {

class HOCollector;

// What a running hidden-object task tells its panel and other listeners.
class HOCollectorEventSink {
public:
  virtual void OnSubTaskTextChanged(HOCollector& /*collector*/, int /*subTask*/) {}
  // Also for an object of a sub-task that still has others to find.
  virtual void OnSubTaskDone(HOCollector& /*collector*/, int /*subTask*/) {}
  virtual void OnHOTaskSolved(HOCollector& /*collector*/) {}

protected:
  ~HOCollectorEventSink() = default;
};

} // namespace DelveCore
