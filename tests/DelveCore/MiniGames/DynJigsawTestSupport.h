#pragma once
// The DynJigsaw tests over the demo data: the puzzle's settings and
// pictures copied into the test's data folder, optionally edited.
#include "DelveCore/MiniGames/MiniGameTestSupport.h"
#include "Support/TestSupport.h"

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawPuzzleEngine.h>

#include <Tessera/Data/ResourceLoader.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dynjigtest {

using PointF = tsr::PointT<float>;

// Copies the demo settings and pictures below data, then makes each
// replacement in the copy of the mini-game settings.
inline void CopyDemoData(const std::string& data,
                         const std::vector<std::pair<std::string, std::string>>& replacements = {}) {
  minitest::CopyDemoFiles(data, minitest::PuzzleDataWithControls());
  const std::string settings = data + "/GameData/xml/minigames.xml";
  std::string text = mwtest::ReadFile(settings);
  for (const auto& r : replacements) {
    const std::size_t at = text.find(r.first);
    if (at == std::string::npos)
      ADD_FAILURE() << "not in the demo settings: " << r.first;
    else
      text.replace(at, r.first.size(), r.second);
  }
  mwtest::WriteFile(settings, text);
  tsr::ResourceLoader::Instance().ClearCache();
}

// Every tile, ordered by its slot in the solved row.
inline std::vector<DelveCore::DynJigsawTile> TilesBySlot(const DelveCore::DynJigsawState& state) {
  std::vector<DelveCore::DynJigsawTile> tiles;
  for (const auto& group : state.groups)
    tiles.insert(tiles.end(), group.begin(), group.end());
  std::sort(tiles.begin(), tiles.end(),
            [](const auto& a, const auto& b) { return a.preferredPosition.x < b.preferredPosition.x; });
  return tiles;
}

inline PointF TileCentre(const DelveCore::DynJigsawPuzzleEngine& engine,
                         const DelveCore::DynJigsawTile& tile) {
  const tsr::RectT<float>& r = engine.GetTileRect();
  return PointF(tile.position.x + r.right * 0.5f, tile.position.y + r.bottom * 0.5f);
}

// The log written so far, all files of the current run.
inline std::string ReadLogs(const std::string& appData) {
  std::string all;
  const std::filesystem::path folder = appData + "/ProgramLog/Current";
  if (std::filesystem::exists(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      all += mwtest::ReadFile(entry.path().string());
  }
  return all;
}

inline int Count(const std::string& text, const std::string& what) {
  int found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++found;
  return found;
}

} // namespace dynjigtest
