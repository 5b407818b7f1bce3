#pragma once

namespace DelveCore {

class HOPanel;

// The panel has finished showing a solved task, or shows the next part of one.
class HOPanelEventSink {
public:
  virtual void OnHOPanelCleared(HOPanel& panel) = 0;
  virtual void OnHOPanelNewTask(HOPanel& /*panel*/) {}

protected:
  ~HOPanelEventSink() = default;
};

} // namespace DelveCore
