#include <Tessera/Data/PlayerDataWriter.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/PlayerDataStorage.h>

namespace tsr {

PlayerDataWriter::PlayerDataWriter(PlayerDataStorage& storage, const std::wstring& name)
    : m_storage(storage), m_name(name) {
  if (m_storage.IsExist(m_name))
    m_storage.Load(m_name, m_root);
  else
    XmlFactory::CreateNewRoot(m_name, m_root);
}

void PlayerDataWriter::Save() {
  m_storage.Save(*m_root, m_name);
}

} // namespace tsr
