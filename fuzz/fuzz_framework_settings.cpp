// Arbitrary bytes as a player's "framework" settings document (plain XML or
// the compressed form), read through the settings readers: video mode, window,
// cursor and hand flags, volumes and the language. Only tsr::Exception may
// leave; a video mode read has sides above zero. Each input has a fresh player
// folder, so that damaged copies set aside by earlier inputs never pile up.
#include "FuzzDataRoot.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Game/PersistLocaleSentry.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Window/VideoMode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDataRoot root;
  if (size > (1u << 20))
    return 0;
  tsr::RefCounterPtr<tsr::Player> player = tsr::PlayerManager::Instance().GetDefaultPlayer();
  FuzzDataRoot::EmptyFolder(player->DataStorage().GetDataDirectory());
  FuzzDataRoot::WriteFile(tsr::CharConv::WToA(player->DataStorage().GetDataFilePath(tsr::c_PD_Framework)),
                          data, size);
  try {
    const tsr::impl::PersistGameSettings settings(*player);
    tsr::VideoMode mode;
    if (settings.GetVideoMode(mode) && (mode.GetWidth() <= 0 || mode.GetHeight() <= 0))
      std::abort();
    settings.IsFullScreen(false);
    settings.IsSystemCursorMode(true);
    settings.IsPlayerLeftHanded(false);
    for (tsr::e_SoundVolume kind :
         {tsr::e_SoundVolume_SoundEffects, tsr::e_SoundVolume_Environments, tsr::e_SoundVolume_Music})
      settings.GetSoundVolume(kind);
    std::string language;
    tsr::PersistLocaleSentry::GetUserLanguage(*player, language);
  } catch (const tsr::Exception&) {
  }
  return 0;
}
