/*
 * Slides a popup vertically by setting its translation each frame, while a particle emitter runs
 * on the same clock. The base class times the movement, and a closing transition takes over the
 * emitter of the opening one. CallScreenTransitionOver notifies the screen when the movement ends,
 * but IsTransitionOver may stay false longer while a closing trail dies out. If the screen is
 * recreated, the trail is dropped and listening moves to the replacement.
 */
#include <DelveCore/GameUI/PopupTrailTransition.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Game/Objects/TParticleEmitter.h>

namespace DelveCore {

namespace {

const wchar_t* const c_EffectName = L"popuptrail";
const wchar_t* const c_Xml_TrailEmitter = L"TrailEmitter";
const wchar_t* const c_Xml_DesignWidth = L"Width{os}";
const float c_DefaultDesignWidth = 100.0f;

tsr::RefCounterPtr<tsr::SettingsNode> TrailNode(const tsr::SettingsNode* settings) {
  tsr::RefCounterPtr<tsr::SettingsNode> node;
  if (settings)
    settings->GetChild(c_Xml_TrailEmitter, true, node);
  return node;
}

} // namespace

PopupTrailTransition::PopupTrailTransition(tsr::Screen& screen, bool open, tsr::ScreenTransition* previous,
                                           float duration, const tsr::SettingsNode* settings)
    : ScreenTransitionImpl(screen, open, duration), m_sign(open ? 1.0f : -1.0f) {
  tsr::TScreen* target = dynamic_cast<tsr::TScreen*>(&screen);
  if (!target)
    return;
  m_target = target;
  tsr::RectT<float> rect;
  tsr::RectT<float> visible;
  target->GetScreenRect(rect);
  target->GetProjectedRect(visible);
  // Half of each height is the distance between centres at which a centred popup just clears the
  // visible area: heights of 600 and 800 give 300 + 400 = 700.
  m_drop = (rect.bottom - rect.top) * 0.5f + (visible.bottom - visible.top) * 0.5f;

  if (!open) {
    if (const auto* opening = dynamic_cast<PopupTrailTransition*>(previous))
      m_trail = opening->m_trail;
  }
  if (!m_trail) {
    if (const tsr::RefCounterPtr<tsr::SettingsNode> node = TrailNode(settings)) {
      m_trail = new tsr::TParticleEmitter(screen, *node);
      const float designWidth = node->Get(c_Xml_DesignWidth, c_DefaultDesignWidth);
      // A popup 250 wide with the default design width of 100 gets a scale of 2.5. Zero or
      // negative widths skip the division and keep the emitter's own scale.
      if (designWidth > 0.0f)
        m_trail->GetEmitter().SetScaling((rect.right - rect.left) / designWidth);
    }
  }
  if (m_trail)
    m_trail->SetClock(GetClock());
  m_watched = &screen;
  screen.GetEvents().AddSink(*this);
}

PopupTrailTransition::~PopupTrailTransition() {
  if (m_watched)
    m_watched->GetEvents().RemoveSink(*this);
  // A closed popup shown again later by another effect appears in its place.
  if (m_target && IsCloseTransition())
    m_target->Placement().SetTranslationY(0.0f);
}

bool PopupTrailTransition::IsTransitionOver() const {
  if (!IsMovementOver())
    return false;
  if (IsOpenTransition() || !m_trail)
    return true;
  // Particles can outlive the movement; the time limit keeps a trail that does not die from
  // holding the close forever.
  return !m_trail->GetEmitter().IsAlive() || m_afterMovement >= c_TrailGrace;
}

bool PopupTrailTransition::IsTransparent() const {
  if (!m_target)
    return ScreenTransitionImpl::IsTransparent();
  return GetProgress() < 1.0f;
}

bool PopupTrailTransition::CallScreenTransitionOver() {
  if (!IsMovementOver())
    return false;
  GetScreen().TransitionOver(*this);
  return true;
}

void PopupTrailTransition::CalcScene() {
  if (m_target) {
    // With m_drop at 700, a draw progress of 0.25 puts an opening popup at 525 and a closing one
    // at -525; at 1 both are in place.
    m_target->Placement().SetTranslationY(m_drop * m_sign * (1.0f - GetDrawProgress()));
    if (m_trail) {
      const bool moving = !IsMovementOver();
      tsr::ParticleEmitter& emitter = m_trail->GetEmitter();
      // This test must come before SetEmitting: the sound belongs to the change from idle to
      // emitting, and afterwards that change can no longer be seen.
      if (!emitter.IsEmitting() && moving)
        m_trail->PlaySound();
      emitter.SetEmitting(moving);
      m_trail->CalcScene();
    }
  }
  if (IsMovementOver())
    m_afterMovement += GetClock().GetTimeDelta();
  ScreenTransitionImpl::CalcScene();
}

void PopupTrailTransition::RenderScene() {
  ScreenTransitionImpl::RenderScene();
  if (m_target && m_trail)
    m_trail->Render();
}

void PopupTrailTransition::OnScreenRecreate(tsr::Screen& screen, tsr::Screen* replacement) {
  // The emitter was built for the old screen. Without it, IsTransitionOver depends on the movement
  // alone.
  m_trail = nullptr;
  screen.GetEvents().RemoveSink(*this);
  m_watched = replacement;
  if (m_watched)
    m_watched->GetEvents().AddSink(*this);
}

std::wstring PopupTrailTransitionFactory::GetEffectNameStatic() {
  return c_EffectName;
}

void PopupTrailTransitionFactory::CreateTransition(tsr::Screen& screen, bool open,
                                                   tsr::ScreenTransition* previous, float duration,
                                                   const tsr::SettingsNode* settings,
                                                   tsr::RefCounterPtr<tsr::ScreenTransition>& out) const {
  if (settings && !m_cache) {
    if (const tsr::RefCounterPtr<tsr::SettingsNode> node = TrailNode(settings))
      tsr::TParticleEmitter::CacheParticleEmitter(screen.GetContext(), *node, m_cache);
  }
  out = new PopupTrailTransition(screen, open, previous, duration, settings);
}

} // namespace DelveCore
