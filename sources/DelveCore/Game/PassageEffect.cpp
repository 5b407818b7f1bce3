/*
 * Turns a click on an open passage or a portal into a zoom and a fade to black, then reports the
 * entry to the location and fades back in. A click handler calls StartEffect, which keeps the
 * target and the waited op of the fade. CalcScene has to be called repeatedly, since it alone
 * notices that the fade is over and goes on to EffectOver. A set m_fade means that a transition
 * runs, and it blocks further starts.
 */
#include <DelveCore/Game/PassageEffect.h>

#include <DelveCore/GameUI/FadeShieldScreen.h>
#include <DelveCore/Location/LocPassage.h>
#include <DelveCore/Location/LocPortal.h>
#include <DelveCore/Location/Location.h>
#include <DelveCore/LocationScreen/LocationScreen.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <cmath>

namespace DelveCore {

PassageEffectSettings::PassageEffectSettings() {
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(L"project/Effects/PassageEffect");
  duration = node->Get<float>(L"Duration", 1.0f);
  // The negated comparison also replaces a NaN. StartEffect divides by the duration, so it must
  // stay above zero.
  if (!(duration > 0.0001f))
    duration = 0.0001f;
  zoom = node->Get<float>(L"Zoom", 3.0f);
  if (!(zoom > 1.0f))
    zoom = 1.0f;
  enterLocationSound = node->GetString(L"SonoEnterLocation", std::wstring());
  swapGhostWorldSound = node->GetString(L"SonoSwapGhostWorld", std::wstring());
}

PassageEffect::PassageEffect(FadeShieldScreen& shield) : m_shield(&shield) {}

PassageEffect::~PassageEffect() {
  if (m_screen)
    m_screen->GetLocation().RemoveSink(*this);
}

void PassageEffect::SetLocation(LocationScreen* screen) {
  // Must come before m_screen is replaced, because the old location is reached only through it.
  if (m_screen)
    m_screen->GetLocation().RemoveSink(*this);
  m_screen = screen;
  if (m_screen) {
    m_screen->GetLocation().AddSink(*this);
    m_screen->SetZoom(1.0f, 0, tsr::PointT<float>(0.0f, 0.0f), e_ViewChangeSpeed_Immediate);
    m_shield->FadeIn(m_settings.duration);
  }
  // With the fade dropped, CalcScene cannot finish a transition that began in the old location.
  m_target = nullptr;
  m_fade = nullptr;
}

void PassageEffect::OnPassageClicked(Location& /*location*/,
                                     const std::pair<LocPassage*, tsr::PointT<float>>& click) {
  if (!click.first)
    return;
  if (click.first->IsPassageOpen())
    StartEffect(*click.first, click.second, true);
  else
    PlaySound(click.first->GetClosedSonoSound());
}

void PassageEffect::OnPortalClicked(Location& /*location*/,
                                    const std::pair<LocPortal*, tsr::PointT<float>>& click) {
  if (click.first)
    StartEffect(*click.first, click.second, false);
}

void PassageEffect::StartEffect(LocObject& object, const tsr::PointT<float>& worldPoint,
                                bool showLoadingText) {
  if (m_fade || !m_screen)
    return;
  m_target = &object;
  // The rate raised to the duration gives the zoom: zoom 3 over 2 seconds gives about 1.732, and
  // 1.732 squared is 3. A zoom of 1 gives a rate of 1.
  const float rate = std::pow(m_settings.zoom, 1.0f / m_settings.duration);
  m_screen->SetZoom(m_settings.zoom, object.Design().GetParallaxLevel(), worldPoint, e_ViewChangeSpeed_Custom,
                    rate);
  m_fade = m_shield->FadeOut(m_color, showLoadingText, m_settings.duration);
  PlaySound(m_settings.enterLocationSound);
  if (object.GetType() == e_LocObjectType_Passage)
    PlaySound(static_cast<LocPassage&>(object).GetEnterSonoSound());
  else if (object.GetType() == e_LocObjectType_Portal)
    PlaySound(m_settings.swapGhostWorldSound);
}

void PassageEffect::CalcScene() {
  if (m_fade && m_fade->IsWaitedOpOver()) {
    // Cleared first, so that a finished fade is handled once and IsRunning is already false while
    // the listeners run.
    m_fade = nullptr;
    EffectOver();
  }
}

void PassageEffect::EffectOver() {
  if (!m_target || !m_screen)
    return;
  // The listeners may change the location: hold what is needed.
  const tsr::RefCounterPtr<LocObject> target = m_target;
  const tsr::ScreenRefCounterPtr<LocationScreen> screen = m_screen;
  Location& location = screen->GetLocation();
  if (target->GetType() == e_LocObjectType_Passage)
    location.Signal(&LocationEventSink::OnPassageEntered, location, static_cast<LocPassage*>(target.Get()));
  else if (target->GetType() == e_LocObjectType_Portal)
    location.Signal(&LocationEventSink::OnPortalEntered, location, static_cast<LocPortal*>(target.Get()));
  // Acts on the held screen, the one being left, even if a listener has already set another
  // through SetLocation.
  screen->SetZoomByObject(1.0f, *target, e_ViewChangeSpeed_Immediate, 0.0f);
  screen->ScrollToCenter();
  m_shield->FadeIn(m_settings.duration);
  m_target = nullptr;
}

// An empty name, the default of both configured sounds, plays nothing.
void PassageEffect::PlaySound(const std::wstring& name) const {
  if (m_screen && !name.empty())
    m_screen->GetSound().SonoEngine().SonoEvent(name, tsr::e_SonoEventType_SoundEffect |
                                                          tsr::e_SonoEventExecType_Start);
}

} // namespace DelveCore
