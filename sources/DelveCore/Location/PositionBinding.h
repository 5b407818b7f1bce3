#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

// An anchor that gives, at every call, the window point of something that may move.
class PositionBinding : public tsr::RefCounter {
public:
  ~PositionBinding() override = default;
  // In window pixels.
  virtual tsr::PointT<float> GetPositionBinding() const = 0;
};

} // namespace DelveCore
