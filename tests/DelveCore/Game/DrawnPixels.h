#pragma once
// Where pictures show on the window, as a person sees them: each graphic's
// drawings of the last frame from the sprite draw log, and in them the
// pixels where the picture is not transparent, read from its textures.
#include "Support/DrawnPictures.h"

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Graphics/TiledSprite.h>
#include <Tessera/Imaging/Image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace puzzlesolvers {

class DrawnPixels {
public:
  using PointI = tsr::PointT<int>;
  using PointF = tsr::PointT<float>;
  using RectF = tsr::RectT<float>;
  using Graphics = std::vector<const tsr::CapableGraphic*>;

  // Reads the draw log as it stands: one object a look, as the log changes every frame.
  DrawnPixels() {
    unsigned long last = 0;
    for (const auto& kept : tsr::SpriteDrawLog::GetAll()) {
      if (kept.second.sequence > last) {
        last = kept.second.sequence;
        m_frameBase = kept.second.sequence - static_cast<unsigned long>(kept.second.order);
      }
    }
  }

  // The graphic's drawings in the last frame drawn; empty when it was not drawn in it.
  std::vector<tsr::SpriteDrawing> LastFrame(const tsr::Graphic& graphic) const {
    std::vector<tsr::SpriteDrawing> shown;
    for (const tsr::SpriteDrawing& d : tsr::SpriteDrawLog::FindAll(dynamic_cast<const void*>(&graphic))) {
      // Drawings of one frame share the sequence less their order.
      if (d.sequence - static_cast<unsigned long>(d.order) == m_frameBase)
        shown.push_back(d);
    }
    return shown;
  }

  // The window box the graphics were drawn in, in the last frame; false when none was.
  bool Box(const Graphics& graphics, RectF& box) const {
    bool found = false;
    for (const tsr::CapableGraphic* graphic : graphics) {
      for (const tsr::SpriteDrawing& d : LastFrame(*graphic)) {
        box = found ? RectF(std::min(box.left, d.window.left), std::min(box.top, d.window.top),
                            std::max(box.right, d.window.right), std::max(box.bottom, d.window.bottom))
                    : d.window;
        found = true;
      }
    }
    return found;
  }

  // Whether the drawing shows the graphic's picture at the window point:
  // its pixel there is more than half opaque. A graphic whose picture
  // cannot be read shows nothing and is counted as unread.
  bool Shows(const tsr::CapableGraphic& graphic, const tsr::SpriteDrawing& drawing, const PointF& at) {
    const RectF& box = drawing.window;
    if (at.x < box.left || at.y < box.top || at.x >= box.right || at.y >= box.bottom)
      return false;
    const tsr::Sprite* sprite = dynamic_cast<const tsr::Sprite*>(&graphic);
    if (const auto* tiled = dynamic_cast<const tsr::TiledSprite*>(&graphic))
      sprite = TileOf(*tiled, drawing);
    if (!sprite) {
      ++m_unread;
      return false;
    }
    PointF point;
    if (!mwtest::PicturePointAt(drawing, at, point, sprite->GetScaling()))
      return false;
    const tsr::RectT<int> clip = sprite->GetClipRect();
    const int x = static_cast<int>(std::floor(point.x + static_cast<float>(clip.GetWidth()) / 2));
    const int y = static_cast<int>(std::floor(point.y + static_cast<float>(clip.GetHeight()) / 2));
    if (x < 0 || y < 0 || x >= clip.GetWidth() || y >= clip.GetHeight())
      return false;
    return Alpha(*sprite, PointI(clip.left + x, clip.top + y)) > 127;
  }

  // The window pixel nearest the middle of the graphics' drawn box where
  // they show their picture (and so do the pixels beside it), that no
  // drawing of `above` made later shows its picture over, and that `allowed`
  // admits; false when there is none.
  bool Nearest(const Graphics& graphics, const Graphics& above, const PointI& window,
               const std::function<bool(const PointI&)>& allowed, PointI& at) {
    RectF box;
    if (!Box(graphics, box))
      return false;
    std::vector<std::pair<const tsr::CapableGraphic*, tsr::SpriteDrawing>> own, over;
    for (const tsr::CapableGraphic* graphic : graphics) {
      for (const tsr::SpriteDrawing& d : LastFrame(*graphic))
        own.emplace_back(graphic, d);
    }
    for (const tsr::CapableGraphic* graphic : above) {
      if (std::find(graphics.begin(), graphics.end(), graphic) != graphics.end())
        continue;
      for (const tsr::SpriteDrawing& d : LastFrame(*graphic)) {
        if (d.window.right > box.left && d.window.left < box.right && d.window.bottom > box.top &&
            d.window.top < box.bottom)
          over.emplace_back(graphic, d);
      }
    }
    // The topmost own drawing that shows at the point, -1 for none.
    const auto shownOrder = [&](const PointF& p) {
      int order = -1;
      for (const auto& o : own) {
        if (o.second.order > order && Shows(*o.first, o.second, p))
          order = o.second.order;
      }
      return order;
    };
    const PointF middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    std::vector<std::pair<float, PointI>> pixels;
    for (int y = std::max(0, static_cast<int>(std::floor(box.top)));
         y < std::min(window.y, static_cast<int>(std::ceil(box.bottom))); ++y) {
      for (int x = std::max(0, static_cast<int>(std::floor(box.left)));
           x < std::min(window.x, static_cast<int>(std::ceil(box.right))); ++x)
        pixels.emplace_back(std::hypot(x + 0.5f - middle.x, y + 0.5f - middle.y), PointI(x, y));
    }
    std::stable_sort(pixels.begin(), pixels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& pixel : pixels) {
      const PointI p = pixel.second;
      const PointF centre(static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f);
      int order = std::numeric_limits<int>::max();
      for (const PointF& d : {PointF(0, 0), PointF(-1, 0), PointF(1, 0), PointF(0, -1), PointF(0, 1)})
        order = std::min(order, shownOrder(PointF(centre.x + d.x, centre.y + d.y)));
      if (order < 0)
        continue;
      bool covered = false;
      for (const auto& o : over)
        covered = covered || (o.second.order > order && Shows(*o.first, o.second, centre));
      if (!covered && allowed(p)) {
        at = p;
        return true;
      }
    }
    return false;
  }

  // Looks at drawings of graphics whose picture could not be read.
  int Unread() const { return m_unread; }

private:
  // The tile of a tiled picture a drawing of it shows: the one whose place
  // in the picture is where the drawing lies from the picture's corner.
  static const tsr::Sprite* TileOf(const tsr::TiledSprite& tiled, const tsr::SpriteDrawing& drawing) {
    const std::vector<tsr::RefCounterPtr<tsr::Sprite>>& tiles = tiled.GetTiles();
    if (tiles.size() == 1)
      return tiles.front().Get();
    if (drawing.angle != 0 || tiled.GetScaling() != PointF(1, 1))
      return nullptr;
    const RectF world = drawing.map.WindowFloatToWorld(drawing.window);
    const PointF corner = tiled.Placement().GetTopLeft(static_cast<float>(tiled.GetWidth()),
                                                       static_cast<float>(tiled.GetHeight()), true);
    for (const tsr::RefCounterPtr<tsr::Sprite>& tile : tiles) {
      const PointF p = tile->Placement().GetPosition(false);
      if (std::fabs(world.left - corner.x - p.x) < 1 && std::fabs(world.top - corner.y - p.y) < 1)
        return tile.Get();
    }
    return nullptr;
  }

  // The alpha of the sprite's frame at the pixel of its full frame.
  int Alpha(const tsr::Sprite& sprite, const PointI& pixel) {
    tsr::Texture& texture = sprite.GetTexture();
    const unsigned frame = sprite.GetFrameIndex();
    auto found = m_images.find(std::make_pair(&texture, frame));
    if (found == m_images.end()) {
      tsr::RefCounterPtr<tsr::Image> image;
      if (!texture.GetTextureImage(frame, image, tsr::RectT<int>()))
        image = nullptr;
      found = m_images.emplace(std::make_pair(&texture, frame), image).first;
    }
    const tsr::RefCounterPtr<tsr::Image>& image = found->second;
    if (!image) {
      ++m_unread;
      return 0;
    }
    // The stored content lies where the frame's corner is trimmed off.
    const tsr::RectT<int> user = texture.GetUserFrameRect(frame);
    const PointI at(pixel.x + user.left, pixel.y + user.top);
    if (at.x < 0 || at.y < 0 || at.x >= image->GetWidth() || at.y >= image->GetHeight())
      return 0;
    return image->GetPixelColor(at).a;
  }

  unsigned long m_frameBase = 0;
  int m_unread = 0;
  std::map<std::pair<const tsr::Texture*, unsigned>, tsr::RefCounterPtr<tsr::Image>> m_images;
};

} // namespace puzzlesolvers
