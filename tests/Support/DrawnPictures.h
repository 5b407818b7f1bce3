#pragma once
// Pictures as the renderer drew them: the sprite draw log switched on, the
// pixels of a picture that show, and where a drawing shows a pixel of its
// picture in the window.
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Imaging/Image.h>

#include <cmath>

namespace mwtest {

// While it lives, what is drawn is logged.
struct DrawLogOn {
  DrawLogOn() { tsr::SpriteDrawLog::SetEnabled(true); }
  ~DrawLogOn() { tsr::SpriteDrawLog::SetEnabled(false); }
  DrawLogOn(const DrawLogOn&) = delete;
  DrawLogOn& operator=(const DrawLogOn&) = delete;
};

// A pixel of the picture that shows: more than faintly opaque. None lies off the picture.
inline bool Opaque(const tsr::Image& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.GetWidth() && y < picture.GetHeight() &&
         picture.GetPixelColor(tsr::PointT<int>(x, y)).a > 10;
}

// v turned by the angle in degrees, as the draw log turns a drawing.
inline tsr::PointT<float> TurnedBy(const tsr::PointT<float>& v, float angle) {
  const double a = -angle * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  return tsr::PointT<float>(c * v.x - s * v.y, s * v.x + c * v.y);
}

// The window point where the drawing shows a point of its picture, given in
// the picture's pixels from its middle. The picture is scaled by the
// sprite's own scaling (negative where it is mirrored), turned by the
// drawing's angle about the middle of its box and scaled into the window.
inline tsr::PointT<float> WindowPointOf(const tsr::SpriteDrawing& drawing, const tsr::PointT<float>& point,
                                        const tsr::PointT<float>& scaling = tsr::PointT<float>(1, 1)) {
  const tsr::PointT<float> scale = drawing.GetScale();
  const tsr::PointT<float> turned =
      TurnedBy(tsr::PointT<float>(point.x * scaling.x, point.y * scaling.y), drawing.angle);
  const tsr::RectT<float>& box = drawing.window;
  return tsr::PointT<float>((box.left + box.right) / 2 + turned.x * scale.x,
                            (box.top + box.bottom) / 2 + turned.y * scale.y);
}

// The point of its picture, in the picture's pixels from its middle, that the
// drawing shows at the window point: the way back of WindowPointOf. False for
// a drawing or a scaling that shows nothing.
inline bool PicturePointAt(const tsr::SpriteDrawing& drawing, const tsr::PointT<float>& at,
                           tsr::PointT<float>& point,
                           const tsr::PointT<float>& scaling = tsr::PointT<float>(1, 1)) {
  const tsr::PointT<float> scale = drawing.GetScale();
  if (scale.x == 0 || scale.y == 0 || scaling.x == 0 || scaling.y == 0)
    return false;
  const tsr::RectT<float>& box = drawing.window;
  const tsr::PointT<float> turned =
      TurnedBy(tsr::PointT<float>((at.x - (box.left + box.right) / 2) / scale.x,
                                  (at.y - (box.top + box.bottom) / 2) / scale.y),
               -drawing.angle);
  point = tsr::PointT<float>(turned.x / scaling.x, turned.y / scaling.y);
  return true;
}

} // namespace mwtest
