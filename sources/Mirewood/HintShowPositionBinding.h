#pragma once

#include <DelveCore/Location/PositionBinding.h>

#include <Tessera/Game/TObject.h>

namespace Mirewood {

// A relative point of an interface object's placement rectangle, in window
// pixels; (0, 0) while the object has no graphic.
class PositionBindingHintGlass : public DelveCore::PositionBinding {
public:
  PositionBindingHintGlass(tsr::TObject& object, float px, float py);
  ~PositionBindingHintGlass() override;
  tsr::PointT<float> GetPositionBinding() const override;

private:
  tsr::RefCounterPtr<tsr::TObject> m_object;
  float m_px;
  float m_py;
};

} // namespace Mirewood
