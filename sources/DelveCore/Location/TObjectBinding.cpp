/*
 * Gives the window position of a control's graphic, as a centre point or as a whole rectangle,
 * read anew on each call. Only the rectangle depends on the control being enabled.
 */
#include <DelveCore/Location/TObjectBinding.h>

#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/Graphic.h>

namespace DelveCore {

tsr::PointT<float> PositionBindingTObject::GetPositionBinding() const {
  const tsr::RefCounterPtr<tsr::Graphic> graphic = m_object->GetGraphic();
  if (!graphic)
    return tsr::PointT<float>(0, 0);
  const tsr::RectT<float> r = graphic->GetPlacementRect(true);
  return m_object->GetScreen().GetCoordConv().WorldToWindowFloat(
      tsr::PointT<float>((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f));
}

bool RectBindingTObject::GetRectBinding(tsr::RectT<float>& rect) const {
  const tsr::RefCounterPtr<tsr::Graphic> graphic = m_object->GetGraphic();
  // Leaving before rect is written keeps the caller's value, as the base class promises.
  if (!graphic || !m_object->IsEnabled())
    return false;
  rect = m_object->GetScreen().GetCoordConv().WorldToWindowFloat(graphic->GetPlacementRect(true));
  return true;
}

} // namespace DelveCore
