/*
 * Turns a relative point of an object's rectangle into window pixels, worked out anew on each call
 * so that the result follows the object.
 */
#include <Mirewood/HintShowPositionBinding.h>

#include <Tessera/Game/Screen.h>

namespace Mirewood {

PositionBindingHintGlass::PositionBindingHintGlass(tsr::TObject& object, float px, float py)
    : m_object(&object), m_px(px), m_py(py) {}

PositionBindingHintGlass::~PositionBindingHintGlass() = default;

tsr::PointT<float> PositionBindingHintGlass::GetPositionBinding() const {
  const tsr::RefCounterPtr<tsr::Graphic> graphic = m_object->GetGraphic();
  if (!graphic)
    return tsr::PointT<float>(0, 0);
  const tsr::RectT<float> rect =
      m_object->GetScreen().GetCoordConv().WorldToWindowFloat(graphic->GetPlacementRect(true));
  // With left 100, right 300 and m_px 0.25 the x is 150.
  return tsr::PointT<float>(rect.left + (rect.right - rect.left) * m_px,
                            rect.top + (rect.bottom - rect.top) * m_py);
}

} // namespace Mirewood
