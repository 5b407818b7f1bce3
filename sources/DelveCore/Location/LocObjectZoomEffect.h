#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

namespace DelveCore {

// Scales an object's picture (both axes) to a size over a time, by a
// constant factor per second.
class LocObjectZoomEffect : public LocObjectTimedEffect {
public:
  LocObjectZoomEffect(LocObject& object, float scale, float time);

private:
  void Prepare(LocGraphic& image, float time) override;
  void Step(LocGraphic& image, float step) override;
  void ApplyEnd(LocGraphic& image) override;

  float m_target;
  float m_factor = 1.0f;
};

} // namespace DelveCore
