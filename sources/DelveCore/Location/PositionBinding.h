#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

// An anchor that gives, at any moment, the window position of something
// that may move.
class PositionBinding : public tsr::RefCounter {
public:
  // In window coordinates; computed afresh on every call.
  virtual tsr::PointT<float> GetPositionBinding() const = 0;
};

} // namespace DelveCore
