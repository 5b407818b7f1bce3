#pragma once

#include <DelveCore/Location/LocEffect.h>
#include <DelveCore/Location/LocLayerEventSink.h>

namespace DelveCore {

class LocGraphic;
class LocLayer;

// The search-help pulse: the picture grows to 1.5 times its size and shrinks
// back, drawn in the location-top pass meanwhile. A hidden picture ends it.
// Destroyed before its end, it ends at once.
class LocHilightEffect : public LocEffect, public LocLayerEventSink {
public:
  explicit LocHilightEffect(LocGraphic& image);
  ~LocHilightEffect() override;
  LocHilightEffect(const LocHilightEffect&) = delete;
  LocHilightEffect& operator=(const LocHilightEffect&) = delete;

  bool IsEffectOver() const override { return m_image.IsNull(); }
  void OnCalcScene(LocLayer& layer, float dt) override;
  unsigned GetSignals() const override { return c_CalcSignal; }

private:
  void EndHilight();

  tsr::RefCounterPtr<LocGraphic> m_image;
  tsr::RefCounterPtr<LocLayer> m_layer;
  float m_rate = 4.0f;
  float m_maxScale = 1.5f;
  e_RenderZOrder m_savedOrder;
};

} // namespace DelveCore
