#pragma once

#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocImageMask.h>
#include <DelveCore/Location/LocLayer.h>
#include <DelveCore/Location/LocLayerEventSink.h>
#include <DelveCore/Location/LocLayerFilter.h>

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/ScreenRefCounterPtr.h>

#include <vector>

namespace DelveCore {

class LocWarningList;

enum e_LocImageStyle {
  LocImageStyleHitMask = 1,
  LocImageStyleDelayedLoading = 2,
};

// The pictures of a layer subtree, drawn in the layer's render passes.
class LocImage : public LocGraphic, public LocLayerEventSink, public tsr::LocaleEventSink {
public:
  LocImage(LocLayer& layer, int style, LocLayerFilter* filter, LocWarningList* warnings);
  ~LocImage() override;
  LocImage(const LocImage&) = delete;
  LocImage& operator=(const LocImage&) = delete;

  void InitializeRendering(tsr::Screen& screen, const tsr::PointT<float>& pivot);
  void ResetRendering();
  void Load();
  void LoadIfDelayed();

  tsr::ObjectZPosition GetZPosition() const override;
  // A change to the own placement comes through the writable one: it marks the look for checking.
  tsr::RectPlacement& Placement() override {
    LookChanged();
    return Graphic::Placement();
  }
  const tsr::RectPlacement& Placement() const override { return Graphic::Placement(); }
  tsr::RectT<float> GetPlacementRect(bool censored) const override;
  void SetScaling(float x, float y) override {
    m_scaling = tsr::PointT<float>(x, y);
    LookChanged();
  }
  tsr::PointT<float> GetScaling() const override { return m_scaling; }
  // The pivot fixes the rotation centre of every picture.
  void SetRotationCenter(float, float) override {}
  tsr::PointT<float> GetRotationCenter() const override { return tsr::PointT<float>(0, 0); }
  void SetRotationAngle(float degrees) override {
    m_angle = degrees;
    LookChanged();
  }
  float GetRotationAngle() const override { return m_angle; }
  void SetAlpha(float alpha) override {
    m_alpha = alpha;
    LookChanged();
  }
  float GetAlpha() const override { return m_alpha; }
  void SetColor(const tsr::Color& color, tsr::e_EnvColorMode mode) override;
  tsr::Color GetColor() const override { return m_color; }
  tsr::e_EnvColorMode GetColorMode() const override { return m_colorMode; }
  void SetInterpolation(tsr::e_Interpolation interpolation) override {
    m_interpolation = interpolation;
    LookChanged();
  }
  void Render() final;

  LocLayer& GetLayer() const override { return *m_layer; }
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return m_visible; }
  void SetRenderZOrder(e_RenderZOrder order) override;
  e_RenderZOrder GetRenderZOrder() const override { return m_order; }

  void SetImageStyle(int bits, bool on);
  int GetImageStyle() const { return m_style; }
  void SetExtraMask(LocLayer* layer) { m_extraMask = layer; }
  void SetVisibilityCheck(LocImageVisibilityCheck* check);
  tsr::Screen* GetScreen() const { return m_screen.Get(); }
  tsr::RectT<float> GetPosition() const;
  // Against the mask, shifted by the placement's translation; false without a mask.
  bool HitTest(const tsr::PointT<float>& p) const;
  LocImageMask* GetMask() const { return m_mask.Get(); }
  const std::vector<tsr::RefCounterPtr<tsr::CapableGraphic>>& GetSprites() const { return m_sprites; }
  void CalcScene();

  void OnCalcScene(LocLayer& layer, float elapsed) override;
  void OnRenderScene(LocLayer& layer, e_RenderZOrder order) override;
  unsigned GetSignals() const override { return m_visible ? c_CalcSignal | RenderPassBit(m_order) : 0; }
  // The sprites, when shown in the pass without a visibility check; the
  // layer is told when they change.
  const std::vector<tsr::RefCounterPtr<tsr::CapableGraphic>>*
  GetPlainGraphics(e_RenderZOrder order) const override {
    return m_visible && m_order == order && !m_visibilityCheck ? &m_sprites : nullptr;
  }
  void OnLanguageChange(tsr::Locale& locale, bool temporary) override;

protected:
  void OnExternalPlacementSet() override { SetCalcDue(true); }

private:
  // What CalcScene gives every sprite.
  struct Look {
    tsr::PointT<float> translation;
    tsr::e_Interpolation interpolation;
    tsr::PointT<float> scaling;
    float angle;
    float alpha;
    tsr::Color color;
    tsr::e_EnvColorMode colorMode;
    bool operator==(const Look& o) const {
      return translation == o.translation && interpolation == o.interpolation && scaling == o.scaling &&
             angle == o.angle && alpha == o.alpha && color == o.color && colorMode == o.colorMode;
    }
  };

  void LookChanged() {
    m_lookChanged = true;
    SetCalcDue(true);
  }
  void LoadImages(tsr::Screen& screen, LocLayer& layer, bool& localized);
  void LeaveLocale();
  void ClearSprites();

  tsr::RefCounterPtr<LocLayer> m_layer;
  LocLayerFilter* m_filter;
  int m_style;
  tsr::RefCounterPtr<LocLayer> m_extraMask;
  tsr::ScreenRefCounterPtr<tsr::Screen> m_screen;
  std::vector<tsr::RefCounterPtr<tsr::CapableGraphic>> m_sprites;
  tsr::RefCounterPtr<LocImageMask> m_mask;
  tsr::PointT<float> m_pivot;
  bool m_visible = false;
  e_RenderZOrder m_order = e_RenderZOrder_Layer;
  tsr::PointT<float> m_scaling{1, 1};
  float m_angle = 0;
  float m_alpha = 1;
  tsr::Color m_color = tsr::Color::White();
  tsr::e_EnvColorMode m_colorMode = tsr::e_EnvColorMode_Modulate;
  tsr::e_Interpolation m_interpolation = tsr::e_Interpolation_Linear;
  bool m_localized = false;
  LocImageVisibilityCheck* m_visibilityCheck = nullptr;
  Look m_look{}; // the sprites' look, valid when m_looked
  bool m_looked = false;
  // Set by the setters and the writable placement; an external placement is
  // checked every time, as it changes without the image: the image is due
  // for calculation while it has one or something changed.
  bool m_lookChanged = true;
  const tsr::RectPlacement* m_ownPlacement;
};

} // namespace DelveCore
