#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace DelveCore {

// The interface element toward which a found object flies.
class UIBinding : public tsr::RefCounter {
public:
  // Shows the board of the bound element; the token restores the previous one.
  virtual int BeginUIBinding() = 0;
  virtual void EndUIBinding(int token) = 0;
  // In window coordinates.
  virtual tsr::PointT<float> GetPositionBinding() const = 0;
};

} // namespace DelveCore
