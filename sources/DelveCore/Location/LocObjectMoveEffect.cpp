/*
 * Slides an object's picture in a straight line at constant speed. The constructors fix the target
 * translation and then call Start; Prepare turns the remaining distance into a velocity, Step adds
 * velocity times step to the current translation, and ApplyEnd writes the target itself. Because
 * the last write is absolute, rounding gathered over the steps does not remain in the final
 * position.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObject.h>
#include <DelveCore/Location/LocObjectMoveEffect.h>

namespace DelveCore {

namespace {

tsr::PointT<float> Translation(const LocObject& object) {
  const LocGraphic* image = object.GetImage();
  // An object without a picture counts as not shifted.
  return image ? image->Placement().GetTranslation() : tsr::PointT<float>(0, 0);
}

// Pivot plus translation; the pivot already holds the picture's translation.
tsr::PointT<float> Anchor(const LocObject& object) {
  const tsr::PointT<float> pivot = object.Settings().GetPivot();
  const tsr::PointT<float> translation = Translation(object);
  return tsr::PointT<float>(pivot.x + translation.x, pivot.y + translation.y);
}

tsr::PointT<float> TargetOnto(const LocObject& object, const LocObject& destination) {
  const tsr::PointT<float> to = Anchor(destination);
  const tsr::PointT<float> from = Anchor(object);
  return tsr::PointT<float>(to.x - from.x, to.y - from.y);
}

} // namespace

LocObjectMoveEffect::LocObjectMoveEffect(LocObject& object, const tsr::PointT<float>& target, float time)
    : LocObjectTimedEffect(object, time), m_target(target) {
  Start();
}

LocObjectMoveEffect::LocObjectMoveEffect(LocObject& object, LocObject& destination, float time)
    : LocObjectTimedEffect(object, time), m_target(TargetOnto(object, destination)) {
  Start();
}

LocObjectMoveEffect::~LocObjectMoveEffect() {
  // The end position has to be applied here, since a base destructor can no longer reach this
  // class's ApplyEnd. Without a picture there is nothing to place.
  if (LocGraphic* image = Image())
    ApplyEnd(*image);
}

void LocObjectMoveEffect::Prepare(LocGraphic& image, float time) {
  const tsr::PointT<float> from = image.Placement().GetTranslation();
  // The time is a divisor, so it must not be zero. From (10, 20) to (110, 70) in 2 gives a
  // velocity of (50, 25).
  m_velocity = tsr::PointT<float>((m_target.x - from.x) / time, (m_target.y - from.y) / time);
}

void LocObjectMoveEffect::Step(LocGraphic& image, float step) {
  const tsr::PointT<float> t = image.Placement().GetTranslation();
  image.Placement().SetTranslation(t.x + m_velocity.x * step, t.y + m_velocity.y * step);
}

void LocObjectMoveEffect::ApplyEnd(LocGraphic& image) {
  image.Placement().SetTranslation(m_target);
}

} // namespace DelveCore
