#pragma once

#include <DelveCore/Location/RectBinding.h>

namespace Mirewood {

class HintTank;

// The tutorial arrow's target "search_help": the tank's front button once it
// has faded in fully.
class RectBindingHintTank : public DelveCore::RectBinding {
public:
  explicit RectBindingHintTank(HintTank& tank);
  ~RectBindingHintTank() override;
  bool GetRectBinding(tsr::RectT<float>& rect) const override;

private:
  tsr::RefCounterPtr<HintTank> m_tank;
};

} // namespace Mirewood
