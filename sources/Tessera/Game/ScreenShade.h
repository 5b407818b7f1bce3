#pragma once

#include "Game/WorldRectFill.h"

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Game/TransitionTrigger.h>

#include <memory>

namespace tsr {
namespace impl {

// The half-transparent black layer between the main screen and a shaded
// modal popup, looked up in "framework/PauseShade". A black colour fade
// that starts on the covered screen takes over from it.
class ScreenShade : public Screen, private ScreenEventSink {
public:
  ScreenShade(GameContext& context, Screen& covered);
  ~ScreenShade() override;

  void Recreate(ProgressInfo /*progress*/) override {}
  void CalcScene() override {}
  void RenderScene() override;

  float GetOpacity() const { return m_opacity; }
  float GetCurrentOpacity() const { return m_currentOpacity; }
  bool IsHandedOver() const { return m_handedOver; }
  // The trigger of its fade out: until it starts, the shade belongs to a
  // modal popup that is still running.
  void SetEndTrigger(RefCounterPtr<TransitionTrigger> trigger) { m_end = trigger; }
  bool IsPopupRunning() const { return m_end && !m_end->IsTransitionStarted(); }

private:
  void OnScreenTransitionStarted(Screen& screen, RefCounterPtr<ScreenTransition> transition) override;
  // Follows a covered screen that is recreated.
  void OnScreenRecreate(Screen& screen, Screen* replacement) override;

  float m_opacity = 0.5f;
  ScreenRefCounterPtr<Screen> m_covered;
  Screen* m_subscribed;
  std::unique_ptr<WorldRectFill> m_fill;
  RenderingParams m_params;
  float m_currentOpacity = 0.0f;
  bool m_handedOver = false;
  RefCounterPtr<TransitionTrigger> m_end;
};

} // namespace impl
} // namespace tsr
