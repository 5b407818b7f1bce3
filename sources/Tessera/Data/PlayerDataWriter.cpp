#include <Tessera/Data/PlayerDataWriter.h>

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerDocument.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/Exception.h>

namespace tsr {

PlayerDataWriter::PlayerDataWriter(PlayerDataStorage& storage, const std::wstring& name)
    : m_storage(storage), m_name(name) {
  m_unread = !OpenPlayerDocument(m_storage, m_name, m_root, m_reason, c_SettingsUnreadText);
}

void PlayerDataWriter::Save() {
  // What could not be read, or is damaged and stays in place, is never
  // written over.
  if (m_unread) {
    const std::wstring refusal = L"The document \"" + m_storage.GetDataFilePath(m_name) +
                                 L"\" is not written: it stays as it was found. " + m_reason;
    // The player was told when it was read.
    PlayerNotices::Instance().ToldAlready(refusal);
    throw Exception(refusal);
  }
  m_storage.Save(*m_root, m_name);
}

} // namespace tsr
