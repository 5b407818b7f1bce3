#pragma once

#include <DelveCore/Location/PositionBinding.h>
#include <DelveCore/Location/RectBinding.h>

#include <Tessera/Game/TObject.h>

namespace DelveCore {

// The centre of a control's graphic, enabled or not; (0, 0) without a graphic.
class PositionBindingTObject : public PositionBinding {
public:
  explicit PositionBindingTObject(tsr::TObject& object) : m_object(&object) {}
  tsr::PointT<float> GetPositionBinding() const override;
  tsr::TObject& GetObject() const { return *m_object; }

private:
  tsr::RefCounterPtr<tsr::TObject> m_object;
};

// The rectangle of a control's graphic; false without one or while the
// control (or a parent) is disabled.
class RectBindingTObject : public RectBinding {
public:
  explicit RectBindingTObject(tsr::TObject& object) : m_object(&object) {}
  bool GetRectBinding(tsr::RectT<float>& rect) const override;

private:
  tsr::RefCounterPtr<tsr::TObject> m_object;
};

} // namespace DelveCore
