#pragma once

#include <Tessera/Config/XmlNode.h>

#include <string>

namespace tsr {

class PlayerDataStorage;

// Opens one per-player document for a read-change-save. Nothing is written
// unless Save is called. A damaged document is set aside and starts empty; one
// that cannot be read, or is damaged and cannot be set aside, starts empty
// too, and Save then throws, so that it is never written over.
class PlayerDataWriter {
public:
  PlayerDataWriter(PlayerDataStorage& storage, const std::wstring& name);
  XmlNode& Xml() { return *m_root; }
  void Save();

private:
  PlayerDataStorage& m_storage;
  std::wstring m_name;
  RefCounterPtr<XmlNode> m_root;
  bool m_unread = false;
  std::wstring m_reason;
};

} // namespace tsr
