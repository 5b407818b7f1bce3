#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Renderer;

// The source a Minificator reduces; supplied by its user.
class MinificatedImage : public RefCounter {
public:
  ~MinificatedImage() override = default;
  virtual Renderer& GetRenderer() = 0;
  // Draws the source at that size into the current render target.
  virtual void RenderImage(const PointT<int>& size) = 0;
};

} // namespace tsr
