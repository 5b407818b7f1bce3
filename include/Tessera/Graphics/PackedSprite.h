#pragma once

#include <Tessera/Graphics/AtlasLoader.h>
#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/PackedImageRects.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>

#include <memory>
#include <vector>

namespace tsr {

// A picture drawn from rectangles of atlas textures.
class PackedSprite : public SpriteBase {
public:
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

  void SetColor(const Color& color, e_EnvColorMode mode) override;
  Color GetColor() const override { return m_color; }
  e_EnvColorMode GetColorMode() const override { return m_params.colorMode; }
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return m_alpha; }
  void SetScaling(float x, float y) override { m_params.modelView.scale = PointT<float>(x, y); }
  PointT<float> GetScaling() const override { return m_params.modelView.scale; }
  void SetRotationAngle(float degrees) override { m_params.modelView.angle = degrees; }
  float GetRotationAngle() const override { return m_params.modelView.angle; }
  void SetRotationCenter(float x, float y) override { m_rotationCenter = PointT<float>(x, y); }
  PointT<float> GetRotationCenter() const override { return m_rotationCenter; }
  void SetDrawBlendMode(bool blending, e_Blend source, e_Blend destination) override;
  void SetInterpolation(e_Interpolation interpolation) override { m_params.interpolation = interpolation; }
  e_Interpolation GetInterpolation() const { return m_params.interpolation; }

  bool IsInViewArea(const RectT<float>& visibleWorld) const;
  bool GetViewArea(RectT<float>& visibleWorld) const;
  // Always gives a mask; true only when every atlas keeps a texture mask.
  bool GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const override;
  const std::vector<AtlasData>& GetAtlasData() const { return m_atlases; }
  void Render() override;

private:
  class OpaqueMask;

  std::unique_ptr<impl::CachedPrimitiveBatcher> m_batcher;
  Renderer& m_renderer;
  int m_width;
  int m_height;
  std::vector<AtlasData> m_atlases;
  RenderingParams m_params;
  PointT<float> m_rotationCenter{0.5f, 0.5f};
  Color m_color = Color::White();
  float m_alpha = 1;
};

} // namespace tsr
