#pragma once

#include <DelveCore/Location/LocGraphic.h>

#include <vector>

namespace DelveCore {

class LocAnimationCase;
class LocImage;

// The graphic of a location animation: settings reach the sprite graphic of
// every case, answers come from the first case's.
class LocAnimationCompositeImage : public LocGraphic {
public:
  explicit LocAnimationCompositeImage(const std::vector<tsr::RefCounterPtr<LocAnimationCase>>& cases);
  ~LocAnimationCompositeImage() override;
  LocAnimationCompositeImage(const LocAnimationCompositeImage&) = delete;
  LocAnimationCompositeImage& operator=(const LocAnimationCompositeImage&) = delete;

  tsr::ObjectZPosition GetZPosition() const override;
  tsr::RectT<float> GetPlacementRect(bool censored) const override;
  void SetScaling(float x, float y) override;
  tsr::PointT<float> GetScaling() const override;
  void SetRotationCenter(float x, float y) override;
  tsr::PointT<float> GetRotationCenter() const override;
  void SetRotationAngle(float degrees) override;
  float GetRotationAngle() const override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override;
  void SetColor(const tsr::Color& color, tsr::e_EnvColorMode mode) override;
  tsr::Color GetColor() const override;
  tsr::e_EnvColorMode GetColorMode() const override;

  LocLayer& GetLayer() const override;
  // Shows or hides every case.
  void SetVisible(bool visible) override;
  // True while any case is not hidden.
  bool IsVisible() const override;
  void SetRenderZOrder(e_RenderZOrder order) override;
  e_RenderZOrder GetRenderZOrder() const override;

private:
  LocImage& First() const;
  template <class Call> void ForEachGraphic(Call call);

  std::vector<tsr::RefCounterPtr<LocAnimationCase>> m_cases;
};

} // namespace DelveCore
