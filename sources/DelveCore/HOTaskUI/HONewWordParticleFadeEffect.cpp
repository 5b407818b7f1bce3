/*
 * Keeps at most one sparkle emitter per text and moves it along as the text's alpha changes. Add
 * starts an emitter, CalcScene places and advances it, and Render draws it. Stopping and erasing
 * are separate steps, so particles already emitted can die out before the entry goes.
 */
#include <DelveCore/HOTaskUI/HONewWordParticleFadeEffect.h>

namespace DelveCore {

void HONewWordParticleFadeEffect::Add(const tsr::RefCounterPtr<tsr::TParticleEmitter>& emitter,
                                      const tsr::RefCounterPtr<tsr::TText>& text, float speed) {
  if (!emitter || !text)
    return;
  tsr::ParticleEmitter& particles = emitter->GetEmitter();
  particles.Placement().SetPositionOrigin(tsr::RelPosOrigin(tsr::e_RelPos_Absolute, tsr::e_RelPos_Absolute));
  SetPosition(*emitter, *text);
  emitter->SetEnabled(true);
  particles.SetEmitting(true);
  EmitterAnimation& animation = m_animations[text.Get()];
  animation.text = text;
  animation.emitter = emitter;
  // Speeds within 0.00001 of zero get direction 0, for which CalcScene accepts either end of the
  // alpha range as the finish.
  animation.direction = speed < -0.00001f ? -1 : (speed > 0.00001f ? 1 : 0);
}

void HONewWordParticleFadeEffect::SetPosition(tsr::TParticleEmitter& emitter, const tsr::TText& text) {
  const tsr::Text& graphic = text.GetText();
  const float alpha = graphic.GetAlpha();
  const float width = graphic.GetMeasuredWidth();
  const tsr::RectT<float> rect = graphic.GetPlacementRect(true);
  // The offset from the rectangle's centre runs from minus to plus half the measured width. For a
  // width of 200 in a rectangle from 100 to 500, alpha 0 gives x = 200, alpha 0.5 gives 300 and
  // alpha 1 gives 400.
  emitter.GetEmitter().Placement().SetPosition(tsr::PointT<float>(
      (alpha - 0.5f) * width + (rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f));
}

void HONewWordParticleFadeEffect::CalcScene() {
  for (auto it = m_animations.begin(); it != m_animations.end();) {
    EmitterAnimation& animation = it->second;
    const float alpha = animation.text->GetText().GetAlpha();
    SetPosition(*animation.emitter, *animation.text);
    animation.emitter->CalcScene();
    tsr::ParticleEmitter& particles = animation.emitter->GetEmitter();
    // The direction matters because a fade-in starts near alpha 0 and would otherwise be stopped
    // in its first frame.
    if ((animation.direction >= 0 && alpha > 0.95f) || (animation.direction <= 0 && alpha < 0.05f))
      particles.SetEmitting(false);
    if (!particles.IsAlive())
      it = m_animations.erase(it);
    else
      ++it;
  }
}

void HONewWordParticleFadeEffect::Render() const {
  for (const auto& entry : m_animations)
    entry.second.emitter->Render();
}

void HONewWordParticleFadeEffect::ClearEffect(tsr::TText* text) {
  const auto found = m_animations.find(text);
  // The entry stays in the map until CalcScene finds the emitter dead; a text without a sparkle is
  // ignored.
  if (found != m_animations.end())
    found->second.emitter->GetEmitter().SetEmitting(false);
}

const HONewWordParticleFadeEffect::EmitterAnimation*
HONewWordParticleFadeEffect::Find(tsr::TText* text) const {
  const auto found = m_animations.find(text);
  return found == m_animations.end() ? nullptr : &found->second;
}

} // namespace DelveCore
