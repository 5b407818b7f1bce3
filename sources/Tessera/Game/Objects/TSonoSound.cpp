/*
 * Plays a sound described by a settings node, tied to the activity of its screen. Objects with the
 * same node path share one player through SonoPlayerCache, while each keeps its own m_playing
 * flag. Activation starts the sound if it is set to play on load, and deactivation stops it.
 */
#include <Tessera/Game/Objects/TSonoSound.h>

#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Objects/SonoPlayerCache.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

TSonoSound::TSonoSound(Screen& screen, SettingsNode& node)
    : TSonoSound(e_SonoEventType_SoundEffect, screen, node) {}

TSonoSound::TSonoSound(e_SonoEventType type, Screen& screen, SettingsNode& node) : TObject(screen, node) {
  Construct(type);
}

void TSonoSound::Construct(e_SonoEventType type) {
  m_playing = false;
  const XmlPath path(GetObjectNode().GetPath());
  m_player = SonoPlayerCache::Instance().GetPlayer(path);
  if (!m_player) {
    const RefCounterPtr<SonoSoundXml> definition = new SonoSoundXml(type, GetObjectNode());
    m_player = new SonoSoundPlayer(GetScreen().GetSound().SonoEngine(), *definition);
    SonoPlayerCache::Instance().AddPlayer(path, *m_player);
  }
  GetScreen().GetEvents().AddSink(*this);
}

TSonoSound::~TSonoSound() {
  SonoPlayerCache::Instance().ReleasePlayer(XmlPath(GetObjectNode().GetPath()), m_player.Get());
  // The counted m_player keeps the player usable after its release from the cache, so it can still
  // be stopped below.
  GetScreen().GetEvents().RemoveSink(*this);
  if (m_playing)
    m_player->Stop();
  m_player = nullptr;
}

TObject* TSonoSound::Clone() const {
  return new TSonoSound(GetScreen(), GetObjectNode());
}

bool TSonoSound::PlaySound(bool onlyIfScreenActive) {
  // The flag stays set when a sound runs out by itself, so repeated calls do not restart it before
  // StopSound.
  if (m_playing)
    return false;
  if (onlyIfScreenActive && !GetScreen().IsActive())
    return false;
  m_player->Play();
  // If the player did not start, the flag stays false and a later call tries again.
  m_playing = m_player->IsPlaying();
  return true;
}

void TSonoSound::StopSound() {
  if (!m_playing)
    return;
  m_playing = false;
  m_player->Stop();
}

void TSonoSound::OnScreenActivate(Screen& /*screen*/) {
  if (IsPlayOnLoad())
    PlaySound(true);
}

void TSonoSound::OnScreenDeactivate(Screen& /*screen*/) {
  StopSound();
}

} // namespace tsr
