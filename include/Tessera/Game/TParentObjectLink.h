#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

// What a contained object asks of its container: panels, buttons and images
// hand themselves to the objects they hold.
class TParentObjectLink : public RefCounter {
public:
  ~TParentObjectLink() override = default;
  virtual bool IsParentEnabled() const = 0;
  virtual bool IsParentInteractive() const = 0;
  virtual void GetParentObjectRect(RectT<float>& rect) const = 0;
};

} // namespace tsr
