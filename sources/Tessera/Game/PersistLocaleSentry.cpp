/*
 * Keeps the chosen language with each player. It listens to Locale and PlayerManager for as long
 * as it lives: a lasting language change is written to the active player, a newly active player's
 * stored language is set in Locale, and a created player starts with the language in use.
 */
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDataWriter.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Game/PersistGameSettings.h>
#include <Tessera/Game/PersistLocaleSentry.h>
#include <Tessera/Nucleus/CharConv.h>

namespace tsr {

PersistLocaleSentry::PersistLocaleSentry() {
  Locale::Instance().GetEventSource(false).AddSink(*this);
  PlayerManager::Instance().AddSink(*this);
}

PersistLocaleSentry::~PersistLocaleSentry() {
  // Both sinks are taken back here, from the same sources the constructor used, as neither may
  // call an object that is gone.
  Locale::Instance().GetEventSource(false).RemoveSink(*this);
  PlayerManager::Instance().RemoveSink(*this);
}

// A failed write is told to the player; the language stays chosen for this run.
void PersistLocaleSentry::SetUserLanguage(Player& player, const std::string& languageId) {
  PlayerNotices::Instance().Attempt(L"Errors/SettingsSave", [&] {
    PlayerDataWriter writer(player.DataStorage(), c_PD_Framework);
    writer.Xml().SetString(c_PD_UserLanguage, CharConv::AToW(languageId), false);
    writer.Save();
  });
}

// On false, with no language stored, languageId is left as it was.
bool PersistLocaleSentry::GetUserLanguage(const Player& player, std::string& languageId) {
  const PlayerDataReader reader(player.DataStorage(), c_PD_Framework);
  const std::wstring stored = reader.Xml().GetString(c_PD_UserLanguage, std::wstring());
  if (stored.empty())
    return false;
  languageId = CharConv::WToA(stored);
  return true;
}

void PersistLocaleSentry::OnLanguageChange(Locale& locale, bool temporary) {
  // A temporary change is not the player's lasting choice, so the stored one stays.
  if (temporary)
    return;
  const RefCounterPtr<Player> active = PlayerManager::Instance().GetActivePlayer();
  if (active)
    SetUserLanguage(*active, locale.GetLanguageId());
}

void PersistLocaleSentry::OnActivePlayerChanged(PlayerManager& manager, RefCounterPtr<Player> /*previous*/) {
  const RefCounterPtr<Player> active = manager.GetActivePlayer();
  std::string languageId;
  // A player without a stored language leaves the current one in place.
  if (active && GetUserLanguage(*active, languageId))
    Locale::Instance().SetLanguageId(languageId, false);
}

void PersistLocaleSentry::OnPlayerCreated(PlayerManager& /*manager*/, RefCounterPtr<Player> created) {
  if (created)
    SetUserLanguage(*created, Locale::Instance().GetLanguageId());
}

} // namespace tsr
