#pragma once

#include <Tessera/Graphics/CoordConv.h>
#include <Tessera/Graphics/Rect.h>

namespace tsr {

class Sprite;

// How a sprite was last drawn on the window: the box of its drawn quad in
// window pixels and the map from world to window it was drawn with.
struct SpriteDrawing {
  RectT<float> window;
  CoordConv map{RectT<float>(0, 0, 1, 1), RectT<float>(0, 0, 1, 1)};
};

// Where the sprites were drawn, as the renderer placed them: off until
// switched on (tests and state dumps read it). Drawing into a texture and
// the batched pieces of tiled images are not recorded.
class SpriteDrawLog {
public:
  static void SetEnabled(bool enabled);
  static bool IsEnabled() { return s_enabled; }
  // False when the sprite was not drawn since the log was switched on.
  static bool Find(const Sprite& sprite, SpriteDrawing& drawing);
  static void Record(const Sprite& sprite, const SpriteDrawing& drawing);
  static void Forget(const Sprite& sprite);

private:
  static bool s_enabled;
};

} // namespace tsr
