#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr::impl {

// Which local points of a control answer the pointer.
class TControlMask : public RefCounter {
public:
  ~TControlMask() override = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool HitTest(int x, int y) const = 0;
  // The local rectangle outside of which HitTest is false.
  virtual RectT<int> GetHitBounds() const { return RectT<int>(0, 0, GetWidth(), GetHeight()); }
};

} // namespace tsr::impl
