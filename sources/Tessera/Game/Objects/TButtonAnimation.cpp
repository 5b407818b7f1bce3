/*
 * Shows the picture that belongs to the button's state and moves it along in time. SetActiveState
 * and SetTheme build a new sprite, and keep the old one as well when the change is to cross-fade.
 * Animate then advances frames and fade, and Render draws either the one sprite or a blend of
 * both.
 */
#include <Tessera/Game/Objects/TButtonAnimation.h>

#include <algorithm>
#include <cmath>

namespace tsr::impl {

namespace {

// Changes between normal and (forced) mouse over cross-fade.
bool IsFadedChange(e_TButtonState from, e_TButtonState to) {
  const auto lit = [](e_TButtonState s) {
    return s == e_TButtonState_MouseOver || s == e_TButtonState_ForcedMouseOver;
  };
  return (from == e_TButtonState_Normal && lit(to)) || (lit(from) && to == e_TButtonState_Normal);
}

} // namespace

TButtonAnimation::TButtonAnimation(Renderer& renderer, TButtonTheme& theme)
    : m_renderer(&renderer), m_theme(&theme), m_sprite(new Sprite(renderer, theme.GetStandardImage())) {}

RectT<float> TButtonAnimation::GetPlacementRect(bool censored) const {
  return Placement().GetRect(static_cast<float>(m_sprite->GetWidth()),
                             static_cast<float>(m_sprite->GetHeight()), censored);
}

void TButtonAnimation::SetAlpha(float alpha) {
  m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void TButtonAnimation::SetActiveState(e_TButtonState state) {
  if (state == m_activeState)
    return;
  const e_TButtonState previous = m_activeState;
  m_activeState = state;
  m_visible = true;
  m_timeInState = 0.0f;
  CreateActiveStateAnimation(IsFadedChange(previous, state));
}

void TButtonAnimation::SetTheme(TButtonTheme& theme) {
  m_theme = &theme;
  CreateActiveStateAnimation(false);
}

void TButtonAnimation::CreateActiveStateAnimation(bool fade) {
  // The frame number is carried over, so an animated picture goes on from the same frame instead
  // of restarting.
  const float frame = m_sprite->GetFrame();
  if (fade && m_theme->fade) {
    // An interrupted fade goes on from the picture already shown.
    m_fadeSprite = m_sprite;
    // A fade cut off at 0.3 starts its way back at 0.7. After one that ended at 1.05 the clamp
    // gives 0, a full new fade.
    m_fadeProgress = std::clamp(1.0f - m_fadeProgress, 0.0f, 1.0f);
  } else {
    m_fadeSprite = nullptr;
  }
  m_sprite = new Sprite(*m_renderer, m_theme->GetStateImage(m_activeState));
  m_sprite->Placement() = Placement();
  m_sprite->SetFrame(frame);
}

void TButtonAnimation::Animate(float dt) {
  m_sprite->Placement() = Placement();
  m_sprite->SetAlpha(m_alpha);
  if (m_fadeSprite) {
    m_fadeSprite->Placement() = Placement();
    m_fadeSprite->SetAlpha(m_alpha);
  }
  const float count = static_cast<float>(m_sprite->GetFrameCount());
  float current = m_sprite->GetFrame();
  // A negative frame counts from the end: -1 of 8 frames becomes 7.
  if (current < 0)
    current += count;
  const float next = m_theme->GetFrameRate() * dt + current;
  m_sprite->SetFrame(next);
  if (m_activeState == e_TButtonState_Disappeared) {
    // A single picture vanishes by losing alpha at 4 per second, a quarter of a second from full.
    // One with several frames plays to its end instead, which is why the unwrapped next is
    // compared with the count.
    if (m_sprite->GetFrameCount() == 1) {
      m_alpha = std::max(0.0f, m_alpha - 4.0f * dt);
      if (m_alpha <= 0.0f)
        m_visible = false;
    } else if (next >= count) {
      m_visible = false;
    }
  }
  if (m_fadeSprite) {
    // Both sprites show the same frame during the blend, so the animation stays in step.
    m_fadeSprite->SetFrame(m_sprite->GetFrame());
    m_fadeProgress += dt / m_theme->GetFadeTime();
    if (m_fadeProgress >= 1.0f)
      m_fadeSprite = nullptr;
  }
  m_timeInState += dt;
}

void TButtonAnimation::Render(bool invisible) {
  if (!m_visible)
    return;
  if (!invisible) {
    if (m_fadeSprite)
      m_fadeSprite->RenderTwoSpritesBlend(*m_sprite, m_fadeProgress);
    else
      m_sprite->Render();
  }
  // The z position is updated in an invisible pass too, but not once the button has vanished.
  UpdateZPosition(*m_renderer);
}

} // namespace tsr::impl
