#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

// An anchor that gives, at every call, the window rectangle of something that may move.
class RectBinding : public tsr::RefCounter {
public:
  ~RectBinding() override = default;
  // In window pixels; false (rect untouched) when there is nothing to bind to.
  virtual bool GetRectBinding(tsr::RectT<float>& rect) const = 0;
};

} // namespace DelveCore
