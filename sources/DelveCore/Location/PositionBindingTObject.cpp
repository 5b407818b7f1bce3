/*
 * Turns the centre of a control's graphic into a window point, worked out afresh on each call so
 * that the result follows a moving control.
 */
#include <DelveCore/Location/PositionBindingTObject.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/CoordConv.h>

namespace DelveCore {

tsr::PointT<float> PositionBindingTObject::GetPositionBinding() const {
  const tsr::RefCounterPtr<tsr::Graphic> graphic = m_object->GetGraphic();
  if (!graphic)
    return tsr::PointT<float>(0, 0);
  const tsr::RectT<float> rect = graphic->GetPlacementRect(true);
  // The midpoint is taken in world coordinates: edges 10 and 30 give 20.
  const tsr::PointT<float> centre((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
  return m_object->GetScreen().GetCoordConv().WorldToWindowFloat(centre);
}

} // namespace DelveCore
