#pragma once

#include <DelveCore/GameUI/UIBinding.h>

namespace DelveCore {

class PositionBinding;

// Makes the interface destinations of found objects; the interface screen
// implements it.
class UIBindingFactory {
public:
  virtual void CreateUIBinding(PositionBinding& position, tsr::RefCounterPtr<UIBinding>& binding) = 0;

protected:
  ~UIBindingFactory() = default;
};

} // namespace DelveCore
