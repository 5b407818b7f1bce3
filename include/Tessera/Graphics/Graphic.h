#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/ObjectZPosition.h>
#include <Tessera/Graphics/RectPlacement.h>
#include <Tessera/Graphics/RenderingParams.h>
#include <Tessera/Imaging/ImageMask.h>
#include <Tessera/Nucleus/RefCounter.h>

namespace tsr {

class Renderer;

// Something that can be placed and drawn. Each kind declares its own Render.
class Graphic : public RefCounter {
public:
  Graphic() = default;
  ~Graphic() override = default;

  virtual ObjectZPosition GetZPosition() const { return m_zPosition; }
  // The external placement when one is set, else the graphic's own.
  virtual RectPlacement& Placement() { return m_externalPlacement ? *m_externalPlacement : m_placement; }
  virtual const RectPlacement& Placement() const {
    return m_externalPlacement ? *m_externalPlacement : m_placement;
  }
  virtual RectT<float> GetPlacementRect(bool censored) const = 0;

  // Not owned; null returns to the own placement.
  void SetExternalPlacement(RectPlacement* placement) { m_externalPlacement = placement; }
  // Takes the renderer's next object position; called first by every Render.
  void UpdateZPosition(Renderer& renderer);

private:
  ObjectZPosition m_zPosition;
  RectPlacement m_placement;
  RectPlacement* m_externalPlacement = nullptr;
};

// A graphic with the common drawing controls.
class CapableGraphic : public Graphic {
public:
  virtual void SetScaling(float x, float y) = 0;
  virtual PointT<float> GetScaling() const = 0;
  // Fractions of the unscaled size; (0, 0) is the top-left corner.
  virtual void SetRotationCenter(float x, float y) = 0;
  virtual PointT<float> GetRotationCenter() const = 0;
  virtual void SetRotationAngle(float degrees) = 0;
  virtual float GetRotationAngle() const = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual float GetAlpha() const = 0;
  virtual void SetColor(const Color& color, e_EnvColorMode mode) = 0;
  virtual Color GetColor() const = 0;
  virtual e_EnvColorMode GetColorMode() const = 0;
  virtual void SetDrawBlendMode(bool blending, e_Blend source, e_Blend destination) = 0;
  virtual void SetInterpolation(e_Interpolation interpolation) = 0;
  virtual void Render() = 0;
};

// A capable graphic with a size and an opacity mask.
class SpriteBase : public CapableGraphic {
public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool GetOpaqueMask(RefCounterPtr<ImageMask>& mask) const = 0;
};

} // namespace tsr
