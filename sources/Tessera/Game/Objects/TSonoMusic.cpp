/*
 * Plays its sound definition as screen music, pushing it onto the game sound when the screen is
 * shown and popping it when hidden; PopMusic names no track, so the calls must stay paired.
 */
#include <Tessera/Game/Objects/TSonoMusic.h>

#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TObjectRegistry.h>

namespace tsr {

TSonoMusic::TSonoMusic(Screen& screen, SettingsNode& node)
    : TSonoSound(e_SonoEventType_Music, screen, node) {}

TObject* TSonoMusic::Clone() const {
  return new TSonoMusic(GetScreen(), GetObjectNode());
}

void TSonoMusic::OnScreenShow(Screen& /*screen*/) {
  GetScreen().GetSound().PushPlayMusic(const_cast<SonoSoundXml*>(&GetSonoEvents()));
}

void TSonoMusic::OnScreenHide(Screen& /*screen*/) {
  GetScreen().GetSound().PopMusic();
}

} // namespace tsr
