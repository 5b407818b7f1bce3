/*
 * Draws a picture put together from rectangles of one or more atlas textures. The constructor
 * turns the rectangles into quads in picture coordinates, grouped by atlas. Render moves a copy of
 * them to the sprite's place, leaves out quads that cannot be seen and hands the rest to a batcher
 * shared through the renderer. The opaque mask reads the same quads, so all three depend on the
 * vertex order: bottom left, top left, top right, bottom right.
 */
#include <Tessera/Graphics/PackedSprite.h>
#include <Tessera/Graphics/Renderer.h>
#include <Tessera/Graphics/SpriteDrawLog.h>
#include <Tessera/Graphics/Texture.h>

#include "SpriteDrawing.h"

#include <cmath>

namespace tsr {

namespace {

// Must describe the same fields as Vertex, whose array reaches the batcher as an untyped pointer.
const unsigned c_Format = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

} // namespace

// Answers from the atlas masks through the quads of the picture.
class PackedSprite::OpaqueMask : public ImageMask {
public:
  explicit OpaqueMask(const PackedSprite& sprite) : m_sprite(&sprite) {}

  // The first quad that contains the point decides, even if a later one overlaps it. The point's
  // offset in the quad is added to the quad's atlas position: with a quad at x 10, u 0.25 and a
  // texture 256 wide, picture column 13 reads atlas column 64 + 3 = 67.
  bool IsMaskPixel(const PointT<int>& point) const override {
    for (const AtlasData& atlas : m_sprite->m_atlases) {
      TextureMask* mask = atlas.texture->GetTextureMask();
      if (!mask)
        continue;
      for (std::size_t q = 0; q + 3 < atlas.vertices.size(); q += 4) {
        const Vertex& topLeft = atlas.vertices[q + 1];
        const Vertex& bottomRight = atlas.vertices[q + 3];
        // Right and bottom edges are exclusive, so adjoining quads do not both claim a pixel.
        if (point.x < topLeft.x || point.y < topLeft.y || point.x >= bottomRight.x ||
            point.y >= bottomRight.y)
          continue;
        const double u =
            atlas.texture->GetUserWidth() * static_cast<double>(topLeft.u) + (point.x - topLeft.x);
        const double v =
            atlas.texture->GetUserHeight() * static_cast<double>(topLeft.v) + (point.y - topLeft.y);
        // Rounded because a float coordinate times the size may fall just short of a whole number:
        // 66.9999 has to give 67, not 66.
        const PointT<int> pixel(static_cast<int>(std::floor(u + 0.5)), static_cast<int>(std::floor(v + 0.5)));
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= mask->GetFrameWidth() ||
            pixel.y >= mask->GetFrameHeight())
          return false;
        return mask->IsOpaque(0, pixel);
      }
    }
    return false;
  }

private:
  // The reference keeps the sprite, and with it the quads, alive as long as the mask.
  RefCounterPtr<const PackedSprite> m_sprite;
};

PackedSprite::PackedSprite(Renderer& renderer, const PackedImageRects& rects, const AtlasLoader& loader,
                           int traits)
    : m_batcher(new impl::CachedPrimitiveBatcher(renderer, c_Format)), m_renderer(renderer),
      m_width(rects.GetWidth()), m_height(rects.GetHeight()) {
  unsigned first = 0, last = 0;
  if (!rects.GetAtlases(first, last))
    return;
  for (unsigned index = first; index <= last; ++index) {
    AtlasData data;
    loader.LoadAtlas(static_cast<int>(index), traits, data.texture);
    const std::vector<PackedImageRect>& list = rects.GetRects(index);
    data.vertices.resize(4 * list.size());
    data.drawBuffer.resize(4 * list.size());
    // Flagged rectangles fill the slots from the front in order, the others from the back in
    // reverse: A, B, C, D with flags 1, 0, 1, 0 end up as A, C, D, B. The two ends meet, so each
    // slot is filled once.
    std::size_t front = 0, back = list.size();
    for (const PackedImageRect& r : list) {
      RectT<float> t;
      data.texture->ConvertCoordinates(0, r.source, t);
      const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
      // In floats: the sides of a rectangle added by hand may not fit an int.
      const float right = x + (static_cast<float>(r.source.right) - static_cast<float>(r.source.left));
      const float bottom = y + (static_cast<float>(r.source.bottom) - static_cast<float>(r.source.top));
      const std::size_t slot = r.flag ? front++ : --back;
      Vertex* v = &data.vertices[4 * slot];
      v[0] = {x, bottom, 0, t.left, t.bottom};
      v[1] = {x, y, 0, t.left, t.top};
      v[2] = {right, y, 0, t.right, t.top};
      v[3] = {right, bottom, 0, t.right, t.bottom};
    }
    data.flaggedVertexCount = static_cast<unsigned>(4 * front);
    m_atlases.push_back(data);
  }
}

PackedSprite::~PackedSprite() {
  SpriteDrawLog::Forget(this);
}

RectT<float> PackedSprite::GetPlacementRect(bool censored) const {
  return Placement().GetRect(static_cast<float>(m_width), static_cast<float>(m_height), censored);
}

// Scaling counts by its absolute value: a sprite 50 wide mirrored with a scale of -2 still gets a
// rectangle 100 wide.
RectT<float> PackedSprite::GetScaledRect(bool censored) const {
  const PointT<float> s = GetScaling();
  return Placement().GetRect(static_cast<float>(std::fabs(static_cast<double>(s.x)) * m_width),
                             static_cast<float>(std::fabs(static_cast<double>(s.y)) * m_height), censored);
}

// The scaled rectangle ignores rotation, so it cannot rule out a rotated sprite, which is
// therefore always drawn.
bool PackedSprite::IsInViewArea(const RectT<float>& visibleWorld) const {
  return GetRotationAngle() != 0 || impl::OverlapsWithArea(GetScaledRect(true), visibleWorld);
}

bool PackedSprite::GetViewArea(RectT<float>& visibleWorld) const {
  return m_renderer.GetMapRects(&visibleWorld, nullptr);
}

// False means that at least one atlas has no mask. The mask object is handed out all the same and
// passes over the quads of such an atlas.
bool PackedSprite::GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const {
  mask = new OpaqueMask(*this);
  for (const AtlasData& atlas : m_atlases)
    if (!atlas.texture->GetTextureMask())
      return false;
  return true;
}

void PackedSprite::Render() {
  UpdateZPosition(m_renderer);
  RectT<float> world;
  if (!GetViewArea(world))
    world = RectT<float>();
  if (!IsInViewArea(world))
    return;
  const float width = static_cast<float>(m_width), height = static_cast<float>(m_height);
  const PointT<float> topLeft =
      impl::PlaceModelView(Placement(), width, height, m_rotationCenter, m_params.modelView);
  // Single quads are tested only under an identity model view; with any other, these corners are
  // not yet where the quad will appear.
  const bool cull = m_params.modelView.IsUnity();
  if (SpriteDrawLog::IsEnabled())
    SpriteDrawLog::Record(dynamic_cast<const void*>(this), m_renderer,
                          RectT<float>(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height),
                          m_params.modelView);
  for (AtlasData& atlas : m_atlases) {
    std::size_t kept = 0;
    for (std::size_t q = 0; q + 3 < atlas.vertices.size(); q += 4) {
      // Each quad is written to the next free slot, and only moving kept on makes it stay. With
      // three quads and the middle one out of view, kept runs 4, 4, 8 and the third overwrites the
      // second. The stored vertices remain in picture coordinates for the next call.
      Vertex* out = &atlas.drawBuffer[kept];
      for (int i = 0; i < 4; ++i) {
        out[i] = atlas.vertices[q + i];
        out[i].x += topLeft.x;
        out[i].y += topLeft.y;
      }
      if (cull && !impl::OverlapsWithArea(RectT<float>(out[0].x, out[1].y, out[2].x, out[0].y), world))
        continue;
      kept += 4;
    }
    m_params.texture0 = atlas.texture;
    (*m_batcher)
        ->RenderPrimitives(e_Primitive_Quads, atlas.drawBuffer.data(), 0, static_cast<unsigned long>(kept),
                           m_params);
  }
}

} // namespace tsr
