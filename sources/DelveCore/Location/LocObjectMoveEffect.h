#pragma once

#include <DelveCore/Location/LocObjectEffect.h>

#include <Tessera/Graphics/Point.h>

namespace DelveCore {

// Moves an object's picture to a translation over a time. Destroyed before
// its end, it puts the picture on the target at once.
class LocObjectMoveEffect : public LocObjectTimedEffect {
public:
  LocObjectMoveEffect(LocObject& object, const tsr::PointT<float>& target, float time);
  // Toward the translation that puts the object's pivot where the destination's is.
  LocObjectMoveEffect(LocObject& object, LocObject& destination, float time);
  ~LocObjectMoveEffect() override;

  const tsr::PointT<float>& GetTarget() const { return m_target; }
  const tsr::PointT<float>& GetVelocity() const { return m_velocity; }

private:
  void Prepare(LocGraphic& image, float time) override;
  void Step(LocGraphic& image, float step) override;
  void ApplyEnd(LocGraphic& image) override;

  tsr::PointT<float> m_target;
  tsr::PointT<float> m_velocity{0, 0};
};

} // namespace DelveCore
