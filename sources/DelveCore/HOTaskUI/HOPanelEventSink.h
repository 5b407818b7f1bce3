#pragma once

namespace DelveCore {

class HOPanel;

// The panel has finished showing a solved task.
class HOPanelEventSink {
public:
  virtual void OnHOPanelCleared(HOPanel& panel) = 0;

protected:
  ~HOPanelEventSink() = default;
};

} // namespace DelveCore
