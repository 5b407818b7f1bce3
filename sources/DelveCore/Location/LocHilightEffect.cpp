/*
 * Pulses the scale of a picture, driven by the calculation signal of its layer. The constructor
 * registers with the layer and raises the render order; EndHilight undoes both, drops the
 * references and signals the end.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocHilightEffect.h>
#include <DelveCore/Location/LocLayer.h>

#include <algorithm>
#include <cmath>

namespace DelveCore {

LocHilightEffect::LocHilightEffect(LocGraphic& image)
    : m_image(&image), m_layer(&image.GetLayer()), m_savedOrder(image.GetRenderZOrder()) {
  m_layer->GetEvents().AddSink(*this);
  image.SetRenderZOrder(e_RenderZOrder_LocationTop);
}

LocHilightEffect::~LocHilightEffect() {
  EndHilight();
}

void LocHilightEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  if (!m_image)
    return;
  // EndHilight signals listeners, which may release the last outside reference; this one keeps the
  // effect alive until the method returns.
  const tsr::RefCounterPtr<LocEffect> self = this;
  if (!m_image->IsVisible()) {
    EndHilight();
    return;
  }
  // The scale changes by the factor m_rate per unit of dt, whatever the step size: from 1 at rate
  // 4, it reaches 1.5 after about 0.29.
  const float f = std::pow(m_rate, dt);
  tsr::PointT<float> s = m_image->GetScaling();
  s = tsr::PointT<float>(s.x * f, s.y * f);
  if (m_rate > 1.0f) {
    s = tsr::PointT<float>(std::min(s.x, m_maxScale), std::min(s.y, m_maxScale));
    m_image->SetScaling(s.x, s.y);
    if (s.x >= m_maxScale)
      m_rate = 1.0f / m_rate;
    return;
  }
  s = tsr::PointT<float>(std::max(s.x, 1.0f), std::max(s.y, 1.0f));
  m_image->SetScaling(s.x, s.y);
  if (s.x <= 1.0f) {
    m_image->SetRenderZOrder(e_RenderZOrder_Layer);
    EndHilight();
  }
}

void LocHilightEffect::EndHilight() {
  // The null image marks the end, so the destructor does not signal a second time after a finished
  // pulse.
  if (!m_image)
    return;
  m_layer->GetEvents().RemoveSink(*this);
  m_image->SetRenderZOrder(m_savedOrder);
  m_image = nullptr;
  m_layer = nullptr;
  SignalEffectOver();
}

} // namespace DelveCore
