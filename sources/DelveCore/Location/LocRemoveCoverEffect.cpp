/*
 * Each scene step takes dt off the image's own alpha, the only progress kept, so an image starting
 * at 0.5 is done after half a second.
 */
#include <DelveCore/Location/LocRemoveCoverEffect.h>

#include <DelveCore/Location/LocImage.h>

namespace DelveCore {

LocRemoveCoverEffect::LocRemoveCoverEffect(LocImage& image) : m_image(&image) {}

LocRemoveCoverEffect::~LocRemoveCoverEffect() = default;

void LocRemoveCoverEffect::CalcScene(float dt) {
  m_image->SetAlpha(m_image->GetAlpha() - dt);
  if (IsEffectOver())
    SignalEffectOver();
}

bool LocRemoveCoverEffect::IsEffectOver() const {
  return m_image->GetAlpha() <= 0;
}

} // namespace DelveCore
