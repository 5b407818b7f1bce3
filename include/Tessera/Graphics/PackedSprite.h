/*
 * Keeps a picture as vertices grouped by atlas, each group with its own texture, and reaches the
 * renderer through a batcher shared with other users of the same vertex format.
 */
#pragma once

#include <Tessera/Graphics/AtlasLoader.h>
#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>
#include <Tessera/Graphics/RenderingParamsSprite.h>

#include <memory>
#include <vector>

namespace tsr {

// A picture drawn from rectangles of atlas textures.
class PackedSprite : public RenderingParamsSprite {
public:
  // The batcher copies vertices as raw bytes, so these five floats must match the vertex size and
  // format it was created with.
  struct Vertex {
    float x, y, z, u, v;
  };
  struct AtlasData {
    RefCounterPtr<Texture> texture;
    unsigned flaggedVertexCount = 0;
    std::vector<Vertex> vertices;
    std::vector<Vertex> drawBuffer;
  };

  PackedSprite(Renderer& renderer, const PackedImageRects& rects, const AtlasLoader& loader, int traits);
  ~PackedSprite() override;

  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  RectT<float> GetPlacementRect(bool censored) const override;
  RectT<float> GetScaledRect(bool censored) const;

  bool IsInViewArea(const RectT<float>& visibleWorld) const;
  bool GetViewArea(RectT<float>& visibleWorld) const;
  // Always gives a mask; true only when every atlas keeps a texture mask.
  bool GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const override;
  const std::vector<AtlasData>& GetAtlasData() const { return m_atlases; }
  void Render() override;

private:
  class OpaqueMask;

  // Quads handed over may stay pending here until something else draws or the batch is flushed.
  std::unique_ptr<impl::CachedPrimitiveBatcher> m_batcher;
  // A plain reference that holds no count, so the renderer must outlive the sprite.
  Renderer& m_renderer;
  int m_width;
  int m_height;
  std::vector<AtlasData> m_atlases;
};

} // namespace tsr
