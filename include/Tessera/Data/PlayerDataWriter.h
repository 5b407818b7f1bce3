#pragma once

#include <Tessera/Config/XmlNode.h>

#include <string>

namespace tsr {

class PlayerDataStorage;

// Opens one per-player document for a read-change-save. Nothing is written
// unless Save is called.
class PlayerDataWriter {
public:
  PlayerDataWriter(PlayerDataStorage& storage, const std::wstring& name);
  XmlNode& Xml() { return *m_root; }
  void Save();

private:
  PlayerDataStorage& m_storage;
  std::wstring m_name;
  RefCounterPtr<XmlNode> m_root;
};

} // namespace tsr
