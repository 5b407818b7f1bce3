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

// How a graphic was last drawn on the window: the box of its drawn quad in
// window pixels and the map from world to window it was drawn with.
struct SpriteDrawing {
  RectT<float> window;
  CoordConv map{RectT<float>(0, 0, 1, 1), RectT<float>(0, 0, 1, 1)};
  // Degrees the graphic was turned by.
  float angle = 0;
  // Window pixels per world unit at the draw.
  PointT<float> GetScale() const;
};

// Where the sprites, packed and tiled sprites were drawn, as the renderer
// placed them: off until switched on (tests and state dumps read it). Each
// graphic keeps its last drawing; the tiles of a tiled sprite are recorded
// for the tiled sprite. Drawing into a texture and the batched pieces of
// tiled images are not recorded.
class SpriteDrawLog {
public:
  // Either way, forgets every drawing.
  static void SetEnabled(bool enabled);
  static bool IsEnabled() { return s_enabled; }
  // False when the graphic (its most derived object) was not drawn since the
  // log was switched on or cleared.
  static bool Find(const void* graphic, SpriteDrawing& drawing);
  static bool Find(const Sprite& sprite, SpriteDrawing& drawing);
  // Every drawing kept since the log was switched on or cleared, each with
  // the graphic it was recorded for.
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
