#pragma once

#include <DelveCore/Location/PositionBinding.h>

#include <Tessera/Game/TObject.h>

namespace DelveCore {

// The centre of a control's graphic, also while the control is disabled;
// (0, 0) for a control without a graphic.
class PositionBindingTObject : public PositionBinding {
public:
  explicit PositionBindingTObject(tsr::TObject& object) : m_object(&object) {}
  tsr::PointT<float> GetPositionBinding() const override;
  tsr::TObject& GetObject() const { return *m_object; }

private:
  tsr::RefCounterPtr<tsr::TObject> m_object;
};

} // namespace DelveCore
