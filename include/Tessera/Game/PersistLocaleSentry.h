#pragma once

#include <Tessera/Data/Locale.h>
#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerManager.h>

#include <string>

namespace tsr {

// Keeps the player's stored language in step with language changes, and
// switches the language when the active player changes.
class PersistLocaleSentry : public LocaleEventSink, public PlayerManagerEventSink {
public:
  PersistLocaleSentry();
  virtual ~PersistLocaleSentry();
  PersistLocaleSentry(const PersistLocaleSentry&) = delete;
  PersistLocaleSentry& operator=(const PersistLocaleSentry&) = delete;

  void OnLanguageChange(Locale& locale, bool temporary) override;
  void OnActivePlayerChanged(PlayerManager& manager, RefCounterPtr<Player> previous) override;
  void OnPlayerCreated(PlayerManager& manager, RefCounterPtr<Player> created) override;

  static void SetUserLanguage(Player& player, const std::string& languageId);
  static bool GetUserLanguage(const Player& player, std::string& languageId);
};

} // namespace tsr
