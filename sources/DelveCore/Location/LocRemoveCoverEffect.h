#pragma once

#include <DelveCore/Location/LocEffect.h>

namespace DelveCore {

class LocImage;

// Fades a cover image out at one alpha unit a second; over at alpha 0 or below.
class LocRemoveCoverEffect : public LocEffect {
public:
  explicit LocRemoveCoverEffect(LocImage& image);
  ~LocRemoveCoverEffect() override;

  void CalcScene(float dt) override;
  bool IsEffectOver() const override;

private:
  tsr::RefCounterPtr<LocImage> m_image;
};

} // namespace DelveCore
