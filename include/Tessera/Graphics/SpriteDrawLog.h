#pragma once

#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>

#include <utility>
#include <vector>

namespace tsr {

class Renderer;
class Sprite;
struct ModelView;

// How a graphic was drawn on the window: the box of its drawn quad in window
// pixels and the map from world to window it was drawn with.
struct SpriteDrawing {
  RectT<float> window;
  CoordConv map{RectT<float>(0, 0, 1, 1), RectT<float>(0, 0, 1, 1)};
  // Degrees the graphic was turned by.
  float angle = 0;
  // Its place among the drawings recorded since the log was last cleared:
  // a later drawing lies over an earlier one.
  unsigned long sequence = 0;
  // Drawings recorded before this one in its frame: a greater one lies above.
  int order = 0;
  // Window pixels per world unit at the draw.
  PointT<float> GetScale() const;
};

// Where the sprites, packed and tiled sprites were drawn, as the renderer
// placed them: off until switched on (tests and state dumps read it). Each
// graphic keeps every drawing of the last frame it was drawn in, so a graphic
// shared by several things gives each place; the tiles of a tiled sprite are
// recorded for the tiled sprite. Drawing into a texture and the batched
// pieces of tiled images are not recorded.
class SpriteDrawLog {
public:
  // Either way, forgets every drawing.
  static void SetEnabled(bool enabled);
  static bool IsEnabled() { return s_enabled; }
  // False when the graphic (its most derived object) was not drawn since the
  // log was switched on or cleared.
  static bool Find(const void* graphic, SpriteDrawing& drawing);
  static bool Find(const Sprite& sprite, SpriteDrawing& drawing);
  // Every drawing of the last frame the graphic was drawn in, in drawing
  // order; empty when it was not drawn. Find gives the last of them.
  static std::vector<SpriteDrawing> FindAll(const void* graphic);
  static std::vector<SpriteDrawing> FindAll(const Sprite& sprite);
  // Every drawing the log keeps (of each graphic those of the last frame it
  // was drawn in), each with the graphic it was recorded for.
  static std::vector<std::pair<const void*, SpriteDrawing>> GetAll();
  // The quad in the graphic's own coordinates, before its model-view
  // transform, in the renderer's current projection.
  static void Record(const void* graphic, const Renderer& renderer, const RectT<float>& quad,
                     const ModelView& view);
  static void Forget(const void* graphic);
  static void Clear();

  // While it lives, what is drawn is recorded for the graphic that owns it.
  class Owner {
  public:
    explicit Owner(const void* graphic);
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

  private:
    const void* m_previous;
  };

private:
  static bool s_enabled;
  static const void* s_owner;
};

} // namespace tsr
