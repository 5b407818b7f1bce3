#pragma once

#include <Tessera/Game/TControlListEventSink.h>
#include <Tessera/Graphics/RendererClock.h>
#include <Tessera/Nucleus/EventSource.h>

namespace tsr {

// Passes every control event on to its own sinks; it keeps the clock of the
// screen its controls belong to.
class TControlListEventRelay : public TControlListEventSink, public EventSourceT<TControlListEventSink> {
public:
  explicit TControlListEventRelay(RendererClock& clock) : m_clock(&clock) {}
  virtual ~TControlListEventRelay() = default;

  void OnButtonStateChanged(TButton& button, e_TButtonState state) override;
  void OnButtonClick(TButton& button) override;
  void OnButtonRightClick(TButton& button) override;
  void OnButtonClickEx(TButton& button, e_MouseButton mouseButton) override;
  void OnButtonLongPress(TButton& button) override;
  void OnCheckBoxChange(TCheckBox& checkBox) override;
  void OnSliderValueChange(TSlider& slider) override;
  void OnSliderStopDragging(TSlider& slider) override;
  void OnEditChange(TEdit& edit) override;

  RendererClock& GetClock() const { return *m_clock; }

private:
  RefCounterPtr<RendererClock> m_clock;
};

} // namespace tsr
