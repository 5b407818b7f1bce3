#pragma once

#include <Tessera/Data/Player.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <exception>
#include <string>
#include <vector>

namespace tsr {

class InputStream;
class PlayerManager;

class PlayerManagerEventSink {
public:
  virtual void OnPlayerManagerReloaded(PlayerManager&) {}
  // The new active player is the manager's; the argument was active before.
  virtual void OnActivePlayerChanged(PlayerManager&, RefCounterPtr<Player> /*previous*/) {}
  virtual void OnPlayerCreated(PlayerManager&, RefCounterPtr<Player> /*created*/) {}
  virtual void OnPlayerRemoved(PlayerManager&, RefCounterPtr<Player> /*removed*/) {}

protected:
  ~PlayerManagerEventSink() = default;
};

// The player profiles, kept in "UserData/PlayerManager.xml" of the
// application data. The default player ("Default", null GUID) always exists
// and is active when no created player is.
class PlayerManager : public FrameworkSingleton,
                      public EventSourceT<PlayerManagerEventSink>,
                      private ApplicationDataStorageEventSink {
public:
  static PlayerManager& Instance();
  PlayerManager();
  ~PlayerManager() override;

  RefCounterPtr<Player> GetActivePlayer() const { return m_activePlayer; }
  RefCounterPtr<Player> GetDefaultPlayer() const { return m_defaultPlayer; }
  void GetAllPlayers(bool includeDefault, std::vector<RefCounterPtr<Player>>& players) const;
  // By trimmed, case-insensitive name; the default player included.
  bool GetPlayer(const std::wstring& name, RefCounterPtr<Player>& player) const;
  bool GetPlayer(const Guid& id, RefCounterPtr<Player>& player) const;

  void CreateNewPlayer(const std::wstring& name, RefCounterPtr<Player>& player);
  void SetActivePlayer(Player& player);
  void RemovePlayer(Player& player);
  void RemovePlayers(const std::vector<RefCounterPtr<Player>>& players);
  void RemoveAllPlayers();

  void SetDataCompression(bool compression);
  bool GetDataCompression() const { return m_dataCompression; }

  // The folder of the list and of every player's folder.
  static std::wstring GetDataDirectory();
  static std::wstring GetDocumentPath();

private:
  void OnApplicationDataLocationChanged(ApplicationDataStorage& storage) override;
  void LoadDocument();
  // Takes the valid players and the id named active; what is damaged is
  // returned, nothing when the document is whole.
  std::wstring ReadDocument(InputStream& stream, Guid& active);
  // The players whose folders lie beside the list but that it does not name.
  void AddPlayersFromFolders();
  std::wstring FoundPlayerName(const Guid& id) const;
  void ChooseActivePlayer(const Guid& active);
  void SetDamagedDocumentAside(const std::wstring& path, const std::wstring& damage);
  // Why a list that stays is not written.
  std::wstring ListNotWritten() const;
  void SaveDocument() const;
  // Writes the list with the given players and active player in place of
  // the manager's; throws while the list stays. A list in place that the disk
  // did not confirm is told.
  void SaveDocument(const std::vector<RefCounterPtr<Player>>& players,
                    const RefCounterPtr<Player>& active) const;
  // The same, untold: why the disk did not confirm the list in place, empty
  // when it did.
  std::wstring WriteDocument(const std::vector<RefCounterPtr<Player>>& players,
                             const RefCounterPtr<Player>& active) const;
  // Before a removal that a power cut could leave half done: whether a second
  // sync confirms a list the disk did not. When not, nothing may be removed,
  // and the player is told so.
  bool ConfirmDocument(const std::wstring& unconfirmed) const;
  // Makes the player active and tells the listeners; the list is written
  // already, or stays. A listener's failure is thrown once all were told.
  void MakeActive(const RefCounterPtr<Player>& player);
  // The same; a listener's failure is returned.
  std::exception_ptr MakeActiveAndTell(const RefCounterPtr<Player>& player);
  [[noreturn]] static void ThrowListenerFailure(const std::exception_ptr& failure);

  bool m_dataCompression = false;
  RefCounterPtr<Player> m_defaultPlayer;
  RefCounterPtr<Player> m_activePlayer;
  std::vector<RefCounterPtr<Player>> m_players;
  // Why the list on disk is never written over (it could not be read, or is
  // damaged and could not be set aside); empty when it may be.
  std::wstring m_listStays;
};

PlayerDataStorage& ActivePlayerDataStorage();
PlayerDataStorage& DefaultPlayerDataStorage();

} // namespace tsr
