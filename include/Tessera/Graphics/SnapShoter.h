#pragma once

#include <Tessera/Graphics/Rect.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Renderer;
class SnapShotObject;

// Captures an object's world into an image at one pixel per world unit, tile by tile.
class SnapShoter {
public:
  static constexpr int c_TileSize = 512;
  static constexpr int c_MaxSize = 16384;

  explicit SnapShoter(Renderer& renderer);
  // The whole world of the object's projection.
  RefCounterPtr<Image> CreateImage(SnapShotObject& object);
  // The world rectangle rect; throws "Failed to create snapshot." when a tile cannot be read back.
  RefCounterPtr<Image> CreateImage(SnapShotObject& object, const RectT<int>& rect);

private:
  RefCounterPtr<Renderer> m_renderer;
};

} // namespace tsr
