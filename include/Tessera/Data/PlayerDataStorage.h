#pragma once

#include <Tessera/Config/XmlNode.h>

#include <string>

namespace tsr {

class Player;

// The documents of one player: "<name>.dat" files in the player's own folder
// of "UserData", plain XML or compressed (see CompressedDataHeader).
class PlayerDataStorage {
public:
  explicit PlayerDataStorage(Player& player) : m_player(player) {}
  PlayerDataStorage(const PlayerDataStorage&) = delete;
  PlayerDataStorage& operator=(const PlayerDataStorage&) = delete;

  std::wstring GetDataDirectory() const;
  std::wstring GetDataFilePath(const std::wstring& name) const;
  bool IsExist(const std::wstring& name) const;
  void Remove(const std::wstring& name);
  // Moves a document over another one in a single step; nothing when the
  // source is missing.
  void Rename(const std::wstring& from, const std::wstring& to);
  // Deletes the whole player folder.
  void RemoveAll();

  // Reads either form of the document; the errors of the file, zlib and XML
  // layers propagate.
  void Load(const std::wstring& name, RefCounterPtr<XmlNode>& root) const;
  // Replaces the document as a whole: a failure or a crash on the way leaves
  // the previous document intact.
  void Save(const XmlNode& root, const std::wstring& name);

private:
  Player& m_player;
};

} // namespace tsr
