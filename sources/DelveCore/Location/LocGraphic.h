#pragma once

#include <DelveCore/Location/RenderZOrder.h>

#include <Tessera/Graphics/Graphic.h>

namespace DelveCore {

class LocLayer;

// The graphic of a location object.
class LocGraphic : public tsr::CapableGraphic {
public:
  void SetDrawBlendMode(bool, tsr::e_Blend, tsr::e_Blend) override {}
  void SetInterpolation(tsr::e_Interpolation) override {}
  void Render() override {}

  virtual LocLayer& GetLayer() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetRenderZOrder(e_RenderZOrder order) = 0;
  virtual e_RenderZOrder GetRenderZOrder() const = 0;

  // Back to rest: no translation, pass 0, no rotation, white in mode 0.
  void ResetState();

  // As the graphic's own, and then tells OnExternalPlacementSet.
  void SetExternalPlacement(tsr::RectPlacement* placement) {
    tsr::Graphic::SetExternalPlacement(placement);
    OnExternalPlacementSet();
  }

protected:
  virtual void OnExternalPlacementSet() {}
};

} // namespace DelveCore
