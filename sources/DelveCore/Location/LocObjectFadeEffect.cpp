/*
 * Moves a picture's alpha by a constant rate on each layer step and ends once it reaches or passes
 * 1 or 0.
 */
#include <DelveCore/Location/LocGraphic.h>
#include <DelveCore/Location/LocObjectFadeEffect.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>

namespace DelveCore {

namespace {

float FadeRate() {
  const float duration =
      tsr::EasySettings(L"project/StoryData/Parameters")->Get<float>(L"ObjectFadeDuration", 0.5f);
  // A duration of 0.5 gives a rate of 2. Zero or less would break the division, so a very high
  // rate makes the fade almost immediate.
  return duration > 0 ? 1.0f / duration : 1000.0f;
}

} // namespace

LocObjectFadeEffect::LocObjectFadeEffect(LocObject& object, bool show)
    : LocObjectEffect(object), m_direction(show ? 1 : -1), m_rate(FadeRate()) {
  Listen();
}

void LocObjectFadeEffect::OnCalcScene(LocLayer& /*layer*/, float dt) {
  LocGraphic* image = Image();
  if (!image)
    return;
  // Starts from the current alpha, so a half-faded picture needs only half the duration.
  const float alpha = image->GetAlpha() + m_direction * m_rate * dt;
  image->SetAlpha(alpha);
  if ((m_direction > 0 && alpha >= 1.0f) || (m_direction < 0 && alpha <= 0.0f))
    End();
}

} // namespace DelveCore
