#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

namespace DelveCore {

// Fades an object's picture to an alpha over a time.
class LocObjectAlphaEffect : public LocObjectTimedEffect {
public:
  LocObjectAlphaEffect(LocObject& object, float alpha, float time);

private:
  void Prepare(LocGraphic& image, float time) override;
  void Step(LocGraphic& image, float step) override;
  void ApplyEnd(LocGraphic& image) override;

  float m_target;
  float m_rate = 0.0f;
};

} // namespace DelveCore
