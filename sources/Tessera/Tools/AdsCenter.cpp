/*
 * Passes advertising commands to a replaceable controller and remembers the started and paused
 * states, so that a controller set later catches up. Where the platform is not enabled no
 * controller is stored, and the commands only change the flags.
 */
#include <Tessera/Tools/AdsCenter.h>

#include "Tools/EnabledPlatforms.h"

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(AdsCenter)

AdsCenter::AdsCenter() : m_enabled(impl::IsEnabledOnThisPlatform(L"framework/Ads")) {}

AdsCenter::~AdsCenter() = default;

void AdsCenter::StartAds() {
  m_started = true;
  if (m_controller)
    m_controller->StartAds();
}

void AdsCenter::StopAds() {
  m_started = false;
  if (m_controller)
    m_controller->StopAds();
}

void AdsCenter::PauseAds() {
  m_paused = true;
  if (m_controller)
    m_controller->PauseAds();
}

void AdsCenter::ResumeAds() {
  m_paused = false;
  if (m_controller)
    m_controller->ResumeAds();
}

void AdsCenter::SkipAds() {
  if (m_controller)
    m_controller->SkipAds();
}

void AdsCenter::SetController(const RefCounterPtr<AdsController>& controller) {
  if (!m_enabled)
    return;
  m_controller = controller;
  if (!m_controller)
    return;
  // Starting comes before pausing, so a centre that is both started and paused leaves the new
  // controller paused.
  if (m_started)
    m_controller->StartAds();
  if (m_paused)
    m_controller->PauseAds();
}

// In nested sentries the inner one finds the ads stopped and does nothing, so only the outer one
// restarts them.
AdsPauseSentry::AdsPauseSentry() : m_wasStarted(AdsCenter::Instance().IsStarted()) {
  if (m_wasStarted)
    AdsCenter::Instance().StopAds();
}

AdsPauseSentry::~AdsPauseSentry() {
  if (m_wasStarted)
    AdsCenter::Instance().StartAds();
}

} // namespace tsr
