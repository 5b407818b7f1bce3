/*
 * Moves the flashlight in a straight line at constant speed, driven by the root layer's frame
 * events. The constructor fixes velocity and travel time once, and each frame uses up part of that
 * time. When none is left, the effect detaches itself and signals its end. Without a night drawer
 * at the start the time is 0, so it ends in the first frame.
 */
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/LocationScreen/FlashlightMoveEffect.h>
#include <DelveCore/LocationScreen/LocationNightDrawer.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

FlashlightMoveEffect::FlashlightMoveEffect(LocationScreen& screen, const tsr::PointT<float>& target,
                                           float speed)
    : m_screen(&screen), m_layer(&screen.GetLocation().GetRootLayer()) {
  if (LocationNightDrawer* drawer = screen.GetNightDrawer()) {
    const tsr::PointT<float> start = drawer->GetFlashlightPositionImpl(false);
    const float dx = target.x - start.x;
    const float dy = target.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Already there: nothing to move, velocity 0.
    if (speed > 0 && distance > 0) {
      m_remaining = distance / speed;
      // For dx 30, dy 40 and speed 100 the time is 0.5 and the velocity (60, 80).
      m_velocity = tsr::PointT<float>(dx / m_remaining, dy / m_remaining);
    }
  }
  m_layer->GetEvents().AddSink(*this);
}

FlashlightMoveEffect::~FlashlightMoveEffect() {
  if (m_layer)
    m_layer->GetEvents().RemoveSink(*this);
}

void FlashlightMoveEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  if (!m_screen)
    return;
  // Keeps this object alive until the return, as End may lead to the last other reference being
  // dropped.
  const tsr::RefCounterPtr<LocEffect> self = this;
  // Cutting the last step to the time left stops the light at the target instead of beyond it.
  const float step = std::min(m_remaining, dt);
  m_remaining -= step;
  if (LocationNightDrawer* drawer = m_screen->GetNightDrawer()) {
    const tsr::PointT<float> p = drawer->GetFlashlightPositionImpl(false);
    drawer->SetFlashlightPosition(tsr::PointT<float>(p.x + m_velocity.x * step, p.y + m_velocity.y * step));
  }
  if (m_remaining <= 0)
    End();
}

void FlashlightMoveEffect::End() {
  m_layer->GetEvents().RemoveSink(*this);
  // A null layer tells the destructor that the sink is already removed; the null screen makes
  // IsEffectOver true before the signal goes out.
  m_layer = nullptr;
  m_screen = nullptr;
  SignalEffectOver();
}

} // namespace DelveCore
