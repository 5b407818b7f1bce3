// Arbitrary bytes as the saved games of a player's folder: the first byte
// tells which of the staged, newest, at-quit and automatic documents exist,
// the rest holds their contents in that order, each framed with its size
// (FramedParts.h), so a compressed document arrives whole. The game
// state chooses among them with LoadGameState, which must not throw; every
// document but the oldest is still in the folder (a damaged one set aside),
// and a game it then saves loads again. Each input has a fresh folder.
#include "FramedParts.h"
#include "GameStateWorld.h"

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Nucleus/CharConv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

const wchar_t* const c_Names[] = {DelveCore::GameState::c_Staged, DelveCore::GameState::c_Documents[0],
                                  DelveCore::GameState::c_Documents[1], DelveCore::GameState::c_Documents[2]};

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::set<std::string> FolderContents(const std::filesystem::path& folder) {
  std::set<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file())
      contents.insert(Read(entry.path()));
  return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DelveCore::GameState& state = gamefuzz::World();
  if (size < 1 || size > (1u << 20))
    return 0;
  tsr::PlayerDataStorage& storage = tsr::ActivePlayerDataStorage();
  FuzzDataRoot::EmptyFolder(storage.GetDataDirectory());

  std::vector<std::string> written(4);
  FramedParts parts(data + 1, size - 1);
  for (size_t i = 0; i < 4; ++i) {
    if (!(data[0] & (1u << i)))
      continue;
    written[i] = parts.Next();
    const std::string path = tsr::CharConv::WToA(storage.GetDataFilePath(c_Names[i]));
    FuzzDataRoot::WriteFile(path, reinterpret_cast<const uint8_t*>(written[i].data()), written[i].size());
  }

  state.RestartGame();
  state.LoadGameState();
  tsr::PlayerNotices::Instance().Take();
  // Only the oldest leaves the rotation, when the staged game moves in.
  const std::set<std::string> kept = FolderContents(tsr::CharConv::WToA(storage.GetDataDirectory()));
  for (size_t i = 0; i < 3; ++i)
    if ((data[0] & (1u << i)) && !kept.count(written[i]))
      std::abort();

  const std::string newest = tsr::CharConv::WToA(storage.GetDataFilePath(c_Names[1]));
  const std::string before = Read(newest);
  state.SaveGameState();
  tsr::PlayerNotices::Instance().Take();
  if (Read(newest) != before)
    state.LoadGameStateImpl(storage, c_Names[1]);
  return 0;
}
