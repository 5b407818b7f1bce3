// Arbitrary bytes as the player list "PlayerManager.xml". A damaged list is set
// aside and replaced by the players that could be read: that replacement must
// load whole on the next start, with the same players.
#include "FuzzDataRoot.h"

#include <Tessera/Data/Player.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Guid.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Players() {
  std::vector<tsr::RefCounterPtr<tsr::Player>> players;
  tsr::PlayerManager::Instance().GetAllPlayers(true, players);
  std::vector<std::wstring> names;
  std::set<std::wstring> ids;
  for (const auto& player : players) {
    if (tsr::WStringUtility::Trim(player->GetName(), L" ").empty())
      std::abort();
    if (!ids.insert(tsr::GuidFactory::Instance().CreateGuidString(player->GetId())).second)
      std::abort(); // one player per id
    names.push_back(player->GetName());
  }
  names.push_back(tsr::PlayerManager::Instance().GetActivePlayer()->GetName());
  return names;
}

size_t Entries(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

// Reads the list again, as a new start would.
void Reload(const FuzzDataRoot& root) {
  tsr::ApplicationDataStorage& storage = tsr::ApplicationDataStorage::Instance();
  storage.SetCustomLocation(root.WPath() + L"/elsewhere");
  storage.SetCustomLocation(root.WPath());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDataRoot root;
  if (size > (1u << 20))
    return 0;
  tsr::PlayerManager::Instance();
  const std::string userData = root.Path() + "/UserData";
  std::filesystem::remove_all(userData);
  FuzzDataRoot::WriteFile(userData + "/PlayerManager.xml", data, size);
  Reload(root);
  const std::vector<std::wstring> first = Players();
  const size_t files = Entries(userData);
  Reload(root);
  if (Players() != first || Entries(userData) != files)
    std::abort();
  return 0;
}
