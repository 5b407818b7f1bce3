/*
 * Times the change from intro music to main music against the system clock, checked whenever the
 * screen manager calculates its scene. The sentry owns one entry of the music stack from
 * construction to destruction. The change replaces that entry instead of adding to it, and happens
 * at most once.
 */
#include "MainMusicSentry.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/SystemInfo.h>
#include <Tessera/Sound/SonoSoundXml.h>

namespace Mirewood {

namespace {
const wchar_t* const c_IntroMusic = L"framework/Screens/MainMenu/IntroMusic";
} // namespace

MainMusicSentry::MainMusicSentry(tsr::ScreenManager& manager) : m_manager(&manager) {
  m_manager->GetManagerEvents().AddSink(*this);
  const tsr::RefCounterPtr<tsr::SettingsNode> node = tsr::EasySettings(tsr::XmlPath(c_IntroMusic));
  m_introMusic = new tsr::SonoSoundXml(tsr::e_SonoEventType_Music, *node);
  m_duration = node->Get<float>(L"Duration{os}", 0.0f);
  m_manager->GetContext().GetSound().PushPlayMusic(m_introMusic.Get());
  m_startTime = tsr::SystemInfo::Instance().GetSystemTime();
}

MainMusicSentry::~MainMusicSentry() {
  m_manager->GetManagerEvents().RemoveSink(*this);
  // One pop is right whether or not the change has happened, as the stack holds one entry of this
  // sentry either way.
  m_manager->GetContext().GetSound().PopMusic();
  m_introMusic = nullptr;
  m_manager = nullptr;
}

void MainMusicSentry::OnSuperCalcScene(tsr::ScreenManager& /*manager*/, float /*timeDelta*/) {
  if (m_done)
    return;
  tsr::GameSound& sound = m_manager->GetContext().GetSound();
  // A missing or zero duration makes the change on the first call.
  if (m_introMusic && tsr::SystemInfo::Instance().GetSystemTime() - m_startTime >= m_duration) {
    sound.PopMusic();
    m_introMusic = nullptr;
  }
  if (!m_introMusic) {
    sound.PushPlayMusic(nullptr);
    m_done = true;
  }
}

} // namespace Mirewood
