/*
 * Keeps a list of the window rectangles that drawn quads cover. Record moves a quad's corners
 * through its model view, takes their bounding box and maps it from world to window coordinates;
 * Take hands the list over. The list, the on/off flag and the current owner are static, so all
 * users share them. While an Owner object exists, entries are credited to its graphic.
 */
#include <Tessera/Graphics/DrawnSprites.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RenderingParams.h>

#include <algorithm>
#include <cmath>

namespace tsr {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// statics are initialized.
std::vector<DrawnSprites::Entry>& Entries() {
  static std::vector<DrawnSprites::Entry> entries;
  return entries;
}

// A point through the model-view transform the primitive renderer applies.
PointT<float> Transform(const ModelView& view, float x, float y) {
  // Translates, then scales about the scale origin. The rotation origin is subtracted here and
  // added back after the turn.
  x = (x + view.translation.x - view.scaleOrigin.x) * view.scale.x + view.scaleOrigin.x -
      view.rotationOrigin.x;
  y = (y + view.translation.y - view.scaleOrigin.y) * view.scale.y + view.scaleOrigin.y -
      view.rotationOrigin.y;
  // The angle is in degrees and its sign is reversed: with 90, the point (1, 0) turns about the
  // origin to (0, -1).
  const double a = -static_cast<double>(view.angle) * 3.14159265358979323846 / 180.0;
  return PointT<float>(static_cast<float>(x * std::cos(a) - y * std::sin(a)) + view.rotationOrigin.x,
                       static_cast<float>(x * std::sin(a) + y * std::cos(a)) + view.rotationOrigin.y);
}

} // namespace

bool DrawnSprites::s_enabled = false;
const void* DrawnSprites::s_owner = nullptr;

// Remembers the owner before it, so scopes can nest. They must end in the reverse order for the
// right owner to come back.
DrawnSprites::Owner::Owner(const void* graphic) : m_previous(s_owner) {
  s_owner = graphic;
}

DrawnSprites::Owner::~Owner() {
  s_owner = m_previous;
}

// Clears the list when switching on as well as off. Record does not test the flag itself.
void DrawnSprites::Enable(bool on) {
  s_enabled = on;
  Entries().clear();
}

void DrawnSprites::Record(const void* graphic, const Renderer& renderer, const RectT<float>& quad,
                          const ModelView& view) {
  RectT<float> world, window;
  // Without a mapping, or with an empty world rectangle that would make the scale divide by zero,
  // nothing is recorded.
  if (!renderer.GetMapRects(&world, &window) || world.GetWidth() == 0 || world.GetHeight() == 0)
    return;
  const PointT<float> scale(window.GetWidth() / world.GetWidth(), window.GetHeight() / world.GetHeight());
  const PointT<float> corners[4] = {
      Transform(view, quad.left, quad.top), Transform(view, quad.right, quad.top),
      Transform(view, quad.right, quad.bottom), Transform(view, quad.left, quad.bottom)};
  // After a rotation any corner may be the outermost, so all four are compared.
  RectT<float> box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
  for (const PointT<float>& c : corners) {
    box.left = std::min(box.left, c.x);
    box.top = std::min(box.top, c.y);
    box.right = std::max(box.right, c.x);
    box.bottom = std::max(box.bottom, c.y);
  }
  const auto toWindow = [&](float x, float y) {
    return PointT<float>(window.left + (x - world.left) * scale.x, window.top + (y - world.top) * scale.y);
  };
  const PointT<float> a = toWindow(box.left, box.top), b = toWindow(box.right, box.bottom);
  // The enclosing owner takes precedence over the graphic that was passed in.
  Entries().push_back({s_owner ? s_owner : graphic, RectT<float>(a.x, a.y, b.x, b.y), scale});
}

std::vector<DrawnSprites::Entry> DrawnSprites::Take() {
  std::vector<Entry> taken;
  // The swap hands over the entries without copying them and leaves the shared list empty.
  taken.swap(Entries());
  return taken;
}

} // namespace tsr
