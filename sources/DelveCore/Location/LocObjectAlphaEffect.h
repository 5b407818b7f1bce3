#pragma once

#include <DelveCore/Location/LocObjectRateEffect.h>

namespace DelveCore {

// Fades an object's picture to an alpha over a time.
class LocObjectAlphaEffect : public LocObjectRateEffect {
public:
  LocObjectAlphaEffect(LocObject& object, float alpha, float time);

private:
  float GetValue(const LocGraphic& image) const override;
  void SetValue(LocGraphic& image, float value) override;
};

} // namespace DelveCore
