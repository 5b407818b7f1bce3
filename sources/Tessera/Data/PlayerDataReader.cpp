/*
 * Opens a player's document for reading only, so the result and reason that would bar a save are
 * dropped.
 */
#include <Tessera/Data/PlayerDataReader.h>

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerDocument.h>

namespace tsr {

PlayerDataReader::PlayerDataReader(const PlayerDataStorage& storage, const std::wstring& name)
    : m_storage(storage), m_name(name) {
  std::wstring reason;
  OpenPlayerDocument(m_storage, m_name, m_root, reason, c_SettingsUnreadText);
}

} // namespace tsr
