#pragma once

#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Graphics/RenderingParamsSprite.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace tsr {

class PrimitiveBatcher;
class PrimitiveRenderer;
class Renderer;
class Texture;

enum e_ProgressBarDirection : int {
  e_ProgressBarDirection_LeftRight = 0,
  e_ProgressBarDirection_RightLeft = 1,
  e_ProgressBarDirection_TopBottom = 2,
  e_ProgressBarDirection_BottomTop = 3,
};

// "rightleft", "topbottom", "bottomtop"; anything else is left to right.
e_ProgressBarDirection StringToProgressBarDirection(const std::wstring& word);

// One frame of a texture as a textured quad, optionally clipped, scaled,
// rotated, tinted and faded. Sprites of one renderer share a batcher.
class Sprite : public RenderingParamsSprite {
public:
  Sprite(Renderer& renderer, Texture& texture);
  ~Sprite() override;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  RectT<float> GetPlacementRect(bool censored) const override;
  RectT<float> GetScaledRect(bool censored) const;

  // Wraps any value into 0 .. frame count; a value that is not finite is ignored.
  void SetFrame(float frame);
  float GetFrame() const { return m_frame; }
  unsigned GetFrameIndex() const { return m_frameIndex; }
  unsigned GetFrameCount() const;

  // The frame index is kept: the new texture must have at least as many frames.
  void SetTexture(Texture& texture, bool resetClip);
  Texture& GetTexture() const { return *m_params.texture0; }
  void SetClipRect(const RectT<int>& clip);
  const RectT<int>& GetClipRect() const { return m_clip; }

  const RenderingParams& GetRenderingParams() const { return m_params; }

  // The texture mask's mask of the current frame; false without one.
  bool GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const override;

  bool IsInViewArea() const;
  void Render() override;
  // Render for a visible world rectangle the caller already has.
  void RenderInWorld(const RectT<float>& visibleWorld);
  // A part of the frame drawn at a position.
  struct Piece {
    RectT<int> clip;
    PointT<float> position;
  };
  // For each piece in turn the same as SetClipRect, Placement().SetPosition
  // and RenderInWorld, in one go. wholePositions: the caller knows every
  // piece's position is whole (see IsWhole), so none needs rounding.
  void RenderPieces(const Piece* pieces, std::size_t count, const RectT<float>& visibleWorld,
                    bool wholePositions = false);
  // Both coordinates finite whole numbers: sums of such stay whole and
  // rounding to whole pixels keeps them.
  static bool IsWhole(const PointT<float>& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x == std::trunc(p.x) && p.y == std::trunc(p.y);
  }
  // A cross-fade of this sprite's frame (factor 0) into the other's (factor 1).
  void RenderTwoSpritesBlend(Sprite& other, float factor);

private:
  // What drawing needs of one frame, read once from the texture.
  struct FrameGeometry {
    RectT<int> user;
    PointT<int> size;
    PointT<int> memory;
    // 1 / memory size where that is exact, else 0.
    PointT<float> inverseMemory;
  };
  static FrameGeometry GeometryOf(const Texture& texture, unsigned frame);
  // The clipped area of the frame relative to its top-left and its texture coordinates.
  static void CalcTextureRects(const FrameGeometry& frame, const RectT<int>& clip, RectT<float>& vertexRect,
                               RectT<float>& textureRect);
  void UpdateGeometry();
  void UpdateTextureRects();
  // The quad on screen; sets the ModelView's origins.
  RectT<float> PrepareForDrawing(PointT<float>* topLeft = nullptr);
  // The quad prepared for an unrotated sprite of scale 1 or -1; false when it
  // lies outside the visible world.
  bool PrepareUnscaled(const RectT<float>& visibleWorld, RectT<float>& quad);
  // Position and texture coordinates of the four corners, in drawing order.
  struct QuadVertex {
    float x, y, z, s, t;
  };
  static void WriteQuad(const RectT<float>& quad, const RectT<float>& textureRect, void* vertices);
  void DrawQuad(const RectT<float>& quad);

  Renderer& m_renderer;
  RectT<int> m_clip;
  float m_frame = 0;
  unsigned m_frameIndex = 0;
  PrimitiveBatcher* m_batcher = nullptr;
  PrimitiveRenderer* m_primitiveRenderer = nullptr;
  RectT<float> m_vertexRect;
  RectT<float> m_textureRect;
  FrameGeometry m_geometry;
  int m_width = 0;
  int m_height = 0;
};

// Clips the sprite to show the given share of itself, plus whole lengths.
void MakeProgressBarEx(e_ProgressBarDirection direction, int wholeLengths, float fraction, Sprite& sprite);
void MakeProgressBar(e_ProgressBarDirection direction, float fraction, Sprite& sprite);

} // namespace tsr
