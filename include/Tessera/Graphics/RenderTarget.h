#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

// Where a scene is drawn: the window or a texture.
class RenderTarget : public RefCounter {
public:
  ~RenderTarget() override = default;
  // Size in pixels.
  virtual PointT<int> GetDimensions() const = 0;
};

} // namespace tsr
