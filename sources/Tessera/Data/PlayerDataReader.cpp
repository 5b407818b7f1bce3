#include <Tessera/Data/PlayerDataReader.h>

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/PlayerDataStorage.h>

namespace tsr {

PlayerDataReader::PlayerDataReader(const PlayerDataStorage& storage, const std::wstring& name)
    : m_storage(storage), m_name(name) {
  if (m_storage.IsExist(m_name))
    m_storage.Load(m_name, m_root);
  else
    XmlFactory::CreateNewRoot(m_name, m_root);
}

} // namespace tsr
