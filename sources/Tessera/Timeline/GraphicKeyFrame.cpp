/*
 * Joins key frames to the graphic of a sprite. SetValue takes the value over from the graphic, and
 * AnimateObject writes the interpolated value back, both through the static Read and Write of the
 * derived class.
 */
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Timeline/AlphaKeyFrame.h>
#include <Tessera/Timeline/GraphicKeyFrame.h>
#include <Tessera/Timeline/PositionKeyFrame.h>
#include <Tessera/Timeline/RotationKeyFrame.h>
#include <Tessera/Timeline/ScaleKeyFrame.h>
#include <Tessera/Timeline/TimelineSprite.h>

namespace tsr {

namespace {

// Gives null for an object that is no sprite, so callers must test the result.
CapableGraphic* GraphicOf(TimelineObject& object) {
  auto* sprite = dynamic_cast<TimelineSprite*>(&object);
  return sprite ? sprite->GetGraphic() : nullptr;
}

} // namespace

template <class Derived, class T> void GraphicKeyFrameT<Derived, T>::SetValue(TimelineObject& object) {
  if (CapableGraphic* graphic = GraphicOf(object))
    this->m_value = Derived::Read(*graphic);
  // Fires even when no graphic was found and the value stayed as it was.
  this->FireKeyFrameValueChanged();
}

template <class Derived, class T>
void GraphicKeyFrameT<Derived, T>::AnimateObject(float frame, const KeyFrame* prev, const KeyFrame* next,
                                                 TimelineObject& object) const {
  if (CapableGraphic* graphic = GraphicOf(object))
    Derived::Write(*graphic, ValueKeyFrameT<T>::InterpolateValue(frame, prev, next));
}

// The template bodies are visible only in this source, so a new graphic key frame type needs its
// own line here or it will not link.
template class GraphicKeyFrameT<AlphaKeyFrame, float>;
template class GraphicKeyFrameT<RotationKeyFrame, float>;
template class GraphicKeyFrameT<PositionKeyFrame, PointT<float>>;
template class GraphicKeyFrameT<ScaleKeyFrame, PointT<float>>;

} // namespace tsr
