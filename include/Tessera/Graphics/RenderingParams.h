#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

// Blend factors; other values mean zero.
enum e_Blend {
  e_Blend_Zero = 0,
  e_Blend_One = 1,
  e_Blend_DstColor = 2,
  e_Blend_OneMinusDstColor = 3,
  e_Blend_SrcAlpha = 4,
  e_Blend_OneMinusSrcAlpha = 5,
  e_Blend_DstAlpha = 6,
  e_Blend_OneMinusDstAlpha = 7,
  e_Blend_SrcAlphaSaturate = 8,
  e_Blend_SrcColor = 9,
  e_Blend_OneMinusSrcColor = 10,
};

// 1 linear, anything else nearest.
enum e_Interpolation {
  e_Interpolation_Nearest = 0,
  e_Interpolation_Linear = 1,
};

// 0: the colour multiplies the texture; other: it is added to the texture's colour.
enum e_EnvColorMode {
  e_EnvColorMode_Modulate = 0,
  e_EnvColorMode_Add = 1,
};

// v' = RotateAbout(rotationOrigin, -angle) * ScaleAbout(scaleOrigin, scale) * (v + translation)
struct ModelView {
  PointT<float> translation;
  PointT<float> scale{1, 1};
  PointT<float> scaleOrigin;
  float angle = 0;
  PointT<float> rotationOrigin;

  ModelView() = default;
  ModelView(const PointT<float>& translation_, const PointT<float>& scale_, const PointT<float>& scaleOrigin_,
            float angle_, const PointT<float>& rotationOrigin_)
      : translation(translation_), scale(scale_), scaleOrigin(scaleOrigin_), angle(angle_),
        rotationOrigin(rotationOrigin_) {}

  // The origins are not looked at.
  bool IsUnity() const {
    return translation.x == 0 && translation.y == 0 && scale.x == 1 && scale.y == 1 && angle == 0;
  }
};

// Blending, colour, textures and transform of one draw of quads.
struct RenderingParams {
  bool blending = true;
  e_Blend sourceFactor = e_Blend_SrcAlpha;
  e_Blend destinationFactor = e_Blend_OneMinusSrcAlpha;
  e_Interpolation interpolation;
  e_EnvColorMode colorMode = e_EnvColorMode_Modulate;
  Color color = Color::White();
  RefCounterPtr<Texture> texture0;
  RefCounterPtr<Texture> texture1;
  unsigned frame0 = 0;
  unsigned frame1 = 0;
  // the share of texture 1 when both are used
  float blendFactor = 0.5f;
  ModelView modelView;

  explicit RenderingParams(e_Interpolation interpolation_ = e_Interpolation_Linear)
      : interpolation(interpolation_) {}
};

} // namespace tsr
