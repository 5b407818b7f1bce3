#pragma once

namespace tsr {

class ScreenManager;

// Told once a frame, after the screen tree's calculation.
class ScreenManagerEventSink {
public:
  virtual void OnSuperCalcScene(ScreenManager& manager, float timeDelta) = 0;

protected:
  ~ScreenManagerEventSink() = default;
};

} // namespace tsr
