/*
 * Callbacks through which a slider tells its listeners what happened; each does nothing unless
 * overridden.
 */
#pragma once

namespace tsr {

class TSlider;

class TSliderEventSink {
public:
  virtual void OnSliderValueChange(TSlider& /*slider*/) {}
  virtual void OnSliderStopDragging(TSlider& /*slider*/) {}

protected:
  ~TSliderEventSink() = default;
};

} // namespace tsr
