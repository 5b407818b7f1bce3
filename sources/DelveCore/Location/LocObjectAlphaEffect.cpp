/*
 * Fades a picture by giving the rate effect access to its alpha.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectAlphaEffect.h>

namespace DelveCore {

LocObjectAlphaEffect::LocObjectAlphaEffect(LocObject& object, float alpha, float time)
    : LocObjectRateEffect(object, alpha, time) {
  // Called here because virtual calls reach this class's GetValue and SetValue only once its own
  // constructor runs.
  Start();
}

float LocObjectAlphaEffect::GetValue(const LocGraphic& image) const {
  return image.GetAlpha();
}

void LocObjectAlphaEffect::SetValue(LocGraphic& image, float value) {
  image.SetAlpha(value);
}

} // namespace DelveCore
