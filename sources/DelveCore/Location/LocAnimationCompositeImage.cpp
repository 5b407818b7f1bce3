/*
 * Lets a whole location animation be handled as one graphic although each of its cases draws its
 * own sprite. Setters go through ForEachGraphic to the current frame of each case, and getters
 * read the current frame of the first case through First. Visibility takes another path: it is
 * kept as the hidden flag of the cases, not on their images.
 */
#include <DelveCore/Location/LocAnimationCompositeImage.h>

#include <DelveCore/Location/LocAnimationCase.h>
#include <DelveCore/Location/LocAnimationSprite.h>
#include <DelveCore/Location/LocImage.h>

namespace DelveCore {

// Copies the list, so this object holds its own references to the cases and does not see later
// changes to the caller's vector.
LocAnimationCompositeImage::LocAnimationCompositeImage(
    const std::vector<tsr::RefCounterPtr<LocAnimationCase>>& cases)
    : m_cases(cases) {}

LocAnimationCompositeImage::~LocAnimationCompositeImage() = default;

// Needs at least one case, since front() on an empty vector is undefined. The frame is looked up
// on each call because the sprite switches its current image as the timeline runs.
LocImage& LocAnimationCompositeImage::First() const {
  return m_cases.front()->GetSprite().GetCurrentFrame();
}

// Touches current frames only; a frame that becomes current later takes scaling, rotation, alpha
// and color from its predecessor in LocAnimationSprite::SetSpriteFrame.
template <class Call> void LocAnimationCompositeImage::ForEachGraphic(Call call) {
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases)
    call(animationCase->GetSprite().GetCurrentFrame());
}

tsr::ObjectZPosition LocAnimationCompositeImage::GetZPosition() const {
  return First().GetZPosition();
}

tsr::RectT<float> LocAnimationCompositeImage::GetPlacementRect(bool censored) const {
  return First().GetPlacementRect(censored);
}

void LocAnimationCompositeImage::SetScaling(float x, float y) {
  ForEachGraphic([&](LocImage& image) { image.SetScaling(x, y); });
}

tsr::PointT<float> LocAnimationCompositeImage::GetScaling() const {
  return First().GetScaling();
}

void LocAnimationCompositeImage::SetRotationCenter(float x, float y) {
  ForEachGraphic([&](LocImage& image) { image.SetRotationCenter(x, y); });
}

tsr::PointT<float> LocAnimationCompositeImage::GetRotationCenter() const {
  return First().GetRotationCenter();
}

void LocAnimationCompositeImage::SetRotationAngle(float degrees) {
  ForEachGraphic([&](LocImage& image) { image.SetRotationAngle(degrees); });
}

float LocAnimationCompositeImage::GetRotationAngle() const {
  return First().GetRotationAngle();
}

void LocAnimationCompositeImage::SetAlpha(float alpha) {
  ForEachGraphic([&](LocImage& image) { image.SetAlpha(alpha); });
}

float LocAnimationCompositeImage::GetAlpha() const {
  return First().GetAlpha();
}

void LocAnimationCompositeImage::SetColor(const tsr::Color& color, tsr::e_EnvColorMode mode) {
  ForEachGraphic([&](LocImage& image) { image.SetColor(color, mode); });
}

tsr::Color LocAnimationCompositeImage::GetColor() const {
  return First().GetColor();
}

tsr::e_EnvColorMode LocAnimationCompositeImage::GetColorMode() const {
  return First().GetColorMode();
}

LocLayer& LocAnimationCompositeImage::GetLayer() const {
  return First().GetLayer();
}

void LocAnimationCompositeImage::SetVisible(bool visible) {
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases)
    animationCase->SetHidden(!visible);
}

// With one case hidden and another not, the answer is true; with no cases it is false.
bool LocAnimationCompositeImage::IsVisible() const {
  for (const tsr::RefCounterPtr<LocAnimationCase>& animationCase : m_cases) {
    if (!animationCase->IsHidden())
      return true;
  }
  return false;
}

void LocAnimationCompositeImage::SetRenderZOrder(e_RenderZOrder order) {
  ForEachGraphic([&](LocImage& image) { image.SetRenderZOrder(order); });
}

e_RenderZOrder LocAnimationCompositeImage::GetRenderZOrder() const {
  return First().GetRenderZOrder();
}

} // namespace DelveCore
