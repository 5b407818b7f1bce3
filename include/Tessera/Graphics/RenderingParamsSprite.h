#pragma once

#include <Tessera/Graphics/Graphic.h>
#include <Tessera/Graphics/RenderingParams.h>

namespace tsr {

// A sprite whose drawing controls live in its rendering parameters: scaling
// and angle in the ModelView, the colour as set and the alpha combined into
// the rendering colour, and the rotation centre in fractions of its size.
class RenderingParamsSprite : public SpriteBase {
public:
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

protected:
  RenderingParamsSprite() = default;
  // The rendering colour from the colour and the alpha.
  void UpdateRenderColor();

  RenderingParams m_params{e_Interpolation_Linear};
  PointT<float> m_rotationCenter{0.5f, 0.5f};
  Color m_color = Color::White();
  float m_alpha = 1;
};

} // namespace tsr
