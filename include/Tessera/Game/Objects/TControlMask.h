#pragma once

#include <Tessera/Nucleus/RefCounter.h>

namespace tsr::impl {

// Which local points of a control answer the pointer.
class TControlMask : public RefCounter {
public:
  ~TControlMask() override = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool HitTest(int x, int y) const = 0;
};

} // namespace tsr::impl
