#pragma once

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

// The player's own settings document, and the element in it that keeps the
// player's name, so that a lost player list can be made anew.
extern const wchar_t* const c_PD_Framework;
extern const wchar_t* const c_PD_PlayerName;

// One player profile. The player with the null GUID is the default player.
class Player : public RefCounter {
public:
  // Throws when the name is empty after trimming spaces.
  Player(const Guid& id, const std::wstring& name);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  const Guid& GetId() const { return m_id; }
  std::wstring GetName() const { return m_name; }
  bool IsDefault() const { return m_id.IsNull(); }

  PlayerDataStorage& DataStorage() { return m_dataStorage; }
  const PlayerDataStorage& DataStorage() const { return m_dataStorage; }

  // Kept in memory only; the player's settings document stores it.
  bool IsLeftHanded() const { return m_leftHanded; }
  void SetLeftHanded(bool leftHanded) { m_leftHanded = leftHanded; }

private:
  Guid m_id;
  std::wstring m_name;
  PlayerDataStorage m_dataStorage;
  bool m_leftHanded = false;
};

} // namespace tsr
