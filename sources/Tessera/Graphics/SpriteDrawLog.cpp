/*
 * Keeps, for each graphic, the window rectangles it was drawn to in the last frame that recorded
 * it. Record transforms a quad, maps it to the window and files the result under the current owner
 * or, without one, under the graphic itself; the Find methods read it back. An Owner object
 * redirects recording for its lifetime, so a graphic built from others can collect their drawings.
 * Entries of graphics no longer drawn stay until Clear or Forget. All state is static and
 * unlocked.
 */
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/TextureRenderTarget.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tsr {

namespace {

// A graphic's drawings in the renderer's frame they were made in.
struct FrameDrawings {
  int frame = 0;
  std::vector<SpriteDrawing> drawings;
};

std::unordered_map<const void*, FrameDrawings>& Drawings() {
  static std::unordered_map<const void*, FrameDrawings> drawings;
  return drawings;
}

// Runs on across frames until Clear, while s_recorded starts again with each new frame.
unsigned long s_sequence = 0;
// The frame last recorded in and how many drawings it holds.
int s_frame = 0;
int s_recorded = 0;

// A point through the model-view transform the primitive renderer applies.
PointT<float> Transform(const ModelView& view, const PointT<float>& v) {
  if (view.IsUnity())
    return v;
  // Moves, then scales about scaleOrigin, and leaves the result relative to rotationOrigin. With
  // v.x 10, translation 5, scaleOrigin 5 and scale 2, x is 25 before rotationOrigin.x is taken
  // off.
  const float x = (v.x + view.translation.x - view.scaleOrigin.x) * view.scale.x + view.scaleOrigin.x -
                  view.rotationOrigin.x;
  const float y = (v.y + view.translation.y - view.scaleOrigin.y) * view.scale.y + view.scaleOrigin.y -
                  view.rotationOrigin.y;
  // Degrees to radians with the sign turned: an angle of 90 takes the offset (1, 0) to (0, -1).
  const double a = -static_cast<double>(view.angle) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  return PointT<float>(view.rotationOrigin.x + c * x - s * y, view.rotationOrigin.y + s * x + c * y);
}

} // namespace

PointT<float> SpriteDrawing::GetScale() const {
  const RectT<float>& world = map.GetWorldRect();
  const RectT<float>& window = map.GetWindowRect();
  // An empty world rectangle would divide by zero, so it yields a default point. A world 800 wide
  // in a window 400 wide gives 0.5.
  if (world.GetWidth() == 0 || world.GetHeight() == 0)
    return PointT<float>();
  return PointT<float>(window.GetWidth() / world.GetWidth(), window.GetHeight() / world.GetHeight());
}

bool SpriteDrawLog::s_enabled = false;
const void* SpriteDrawLog::s_owner = nullptr;

// Remembers the owner it replaces, so nested owners work as a stack: the innermost one receives
// the drawings, and they must end in reverse order.
SpriteDrawLog::Owner::Owner(const void* graphic) : m_previous(s_owner) {
  s_owner = graphic;
}

SpriteDrawLog::Owner::~Owner() {
  s_owner = m_previous;
}

void SpriteDrawLog::SetEnabled(bool enabled) {
  s_enabled = enabled;
  // Cleared on switching either way, so no drawings from before the switch remain.
  Clear();
}

void SpriteDrawLog::Clear() {
  Drawings().clear();
  s_sequence = 0;
  s_recorded = 0;
}

bool SpriteDrawLog::Find(const void* graphic, SpriteDrawing& drawing) {
  const auto it = Drawings().find(graphic);
  if (it == Drawings().end() || it->second.drawings.empty())
    return false;
  // The last element is the graphic's latest drawing within its frame.
  drawing = it->second.drawings.back();
  return true;
}

std::vector<SpriteDrawing> SpriteDrawLog::FindAll(const void* graphic) {
  const auto it = Drawings().find(graphic);
  return it == Drawings().end() ? std::vector<SpriteDrawing>() : it->second.drawings;
}

std::vector<SpriteDrawing> SpriteDrawLog::FindAll(const Sprite& sprite) {
  return FindAll(static_cast<const void*>(&sprite));
}

bool SpriteDrawLog::Find(const Sprite& sprite, SpriteDrawing& drawing) {
  // A sprite is its most derived object; a released one is only looked up.
  return Find(static_cast<const void*>(&sprite), drawing);
}

std::vector<std::pair<const void*, SpriteDrawing>> SpriteDrawLog::GetAll() {
  std::vector<std::pair<const void*, SpriteDrawing>> all;
  for (const auto& kept : Drawings())
    for (const SpriteDrawing& drawing : kept.second.drawings)
      all.emplace_back(kept.first, drawing);
  return all;
}

void SpriteDrawLog::Record(const void* graphic, const Renderer& renderer, const RectT<float>& quad,
                           const ModelView& view) {
  RectT<float> world, window;
  // A drawing into a texture has no place in the window, and an empty world rectangle cannot be
  // mapped. Such calls use up neither a sequence nor an order number.
  if (dynamic_cast<TextureRenderTarget*>(renderer.GetRenderTarget()) ||
      !renderer.GetMapRects(&world, &window) || world.GetWidth() == 0 || world.GetHeight() == 0)
    return;
  SpriteDrawing drawing;
  drawing.map = CoordConv(world, window);
  drawing.angle = view.angle;
  drawing.sequence = ++s_sequence;
  bool first = true;
  // A turned quad is kept as the upright box around its four corners. The first corner starts the
  // box, so that the default rectangle does not count towards it.
  for (const PointT<float>& corner :
       {PointT<float>(quad.left, quad.top), PointT<float>(quad.right, quad.top),
        PointT<float>(quad.right, quad.bottom), PointT<float>(quad.left, quad.bottom)}) {
    const PointT<float> w = drawing.map.WorldToWindowFloat(Transform(view, corner));
    drawing.window =
        first ? RectT<float>(w.x, w.y, w.x, w.y)
              : RectT<float>(std::min(drawing.window.left, w.x), std::min(drawing.window.top, w.y),
                             std::max(drawing.window.right, w.x), std::max(drawing.window.bottom, w.y));
    first = false;
  }
  const int frame = renderer.GetZPosition().frame;
  if (frame != s_frame) {
    s_frame = frame;
    s_recorded = 0;
  }
  drawing.order = s_recorded++;
  FrameDrawings& kept = Drawings()[s_owner ? s_owner : graphic];
  // The first drawing in a new frame drops those of the older one; later ones in the same frame
  // add to it.
  if (kept.frame != frame) {
    kept.frame = frame;
    kept.drawings.clear();
  }
  kept.drawings.push_back(drawing);
}

// To be called when a graphic goes away, or a new object at the same address would inherit its
// drawings.
void SpriteDrawLog::Forget(const void* graphic) {
  if (s_enabled)
    Drawings().erase(graphic);
}

} // namespace tsr
