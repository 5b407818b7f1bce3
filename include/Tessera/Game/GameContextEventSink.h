#pragma once

namespace tsr {

class GameContext;

// Long loads keep the window alive through these.
class GameContextEventSink {
public:
  virtual void OnRerender(GameContext& /*context*/) {}
  virtual void OnProcessMessages(GameContext& /*context*/) {}

protected:
  ~GameContextEventSink() = default;
};

} // namespace tsr
