#pragma once

#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

#include <vector>

namespace tsr {

class Renderer;
struct ModelView;

// Where sprites landed on the window as the renderer placed them, for a debug
// state dump: each draw's quad through its transform and the projection and
// viewport current at the draw. Off, and nothing is kept, until enabled.
class DrawnSprites {
public:
  struct Entry {
    // The sprite, packed or tiled sprite drawn.
    const void* graphic;
    // The bounding box of the drawn quad in window pixels.
    RectT<float> window;
    // Window pixels per world unit at the draw.
    PointT<float> scale;
  };

  static void Enable(bool on);
  static bool IsEnabled() { return s_enabled; }
  // The quad in the graphic's own coordinates, before its model-view
  // transform; recorded for the owner (below) while there is one.
  static void Record(const void* graphic, const Renderer& renderer, const RectT<float>& quad,
                     const ModelView& view);

  // While it lives, what is drawn is recorded for the graphic that owns it
  // (the tiles of a tiled sprite for the tiled sprite).
  class Owner {
  public:
    explicit Owner(const void* graphic);
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

  private:
    const void* m_previous;
  };
  // What was drawn since the last call, in drawing order.
  static std::vector<Entry> Take();

private:
  static bool s_enabled;
  static const void* s_owner;
};

} // namespace tsr
