#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocLayerEventSink.h>

#include <Tessera/Game/ScreenRefCounterPtr.h>
#include <Tessera/Graphics/Point.h>

namespace DelveCore {

class LocLayer;
class LocationScreen;

// Moves the captured flashlight to a window point at a speed (pixels per
// second), stepped through the location's root layer. A speed of 0 or less,
// or a target where the flashlight already is, ends in the first frame
// without moving it.
class FlashlightMoveEffect : public LocEffect, public LocLayerEventSink {
public:
  FlashlightMoveEffect(LocationScreen& screen, const tsr::PointT<float>& target, float speed);
  ~FlashlightMoveEffect() override;
  FlashlightMoveEffect(const FlashlightMoveEffect&) = delete;
  FlashlightMoveEffect& operator=(const FlashlightMoveEffect&) = delete;

  bool IsEffectOver() const override { return !m_screen; }
  void OnCalcScene(LocLayer& layer, float dt) override;
  unsigned GetSignals() const override { return c_CalcSignal; }
  const tsr::PointT<float>& GetVelocity() const { return m_velocity; }
  float GetRemainingTime() const { return m_remaining; }

private:
  void End();

  tsr::ScreenRefCounterPtr<LocationScreen> m_screen;
  tsr::RefCounterPtr<LocLayer> m_layer;
  tsr::PointT<float> m_velocity{0, 0};
  float m_remaining = 0.0f;
};

} // namespace DelveCore
