#pragma once

#include <Tessera/Config/XmlNode.h>

#include <string>

namespace tsr {

class PlayerDataStorage;

// Opens one per-player document of settings for reading: the stored tree, or
// an empty root named after the document when it does not exist, is damaged
// (then set aside) or cannot be read now (then left alone); the player is
// told.
class PlayerDataReader {
public:
  PlayerDataReader(const PlayerDataStorage& storage, const std::wstring& name);
  const XmlNode& Xml() const { return *m_root; }

private:
  const PlayerDataStorage& m_storage;
  std::wstring m_name;
  RefCounterPtr<XmlNode> m_root;
};

} // namespace tsr
