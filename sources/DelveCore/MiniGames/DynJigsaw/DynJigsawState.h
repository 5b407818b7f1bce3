#pragma once

#include <DelveCore/MiniGames/DynJigsaw/DynJigsawTile.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <string>
#include <vector>

namespace DelveCore {

// Two positions closer than this on both axes are the same place.
constexpr float c_DynJigsawSamePlace = 0.5f;

bool IsDynJigsawSamePlace(const tsr::PointT<float>& a, const tsr::PointT<float>& b);

// One group whose first tile lies on the first slot (the leftmost preferred
// position): the solved test of the engine and of the saved state alike.
bool IsDynJigsawAssembled(const std::vector<DynJigsawGroup>& groups);

class DynJigsawState : public MinigameState {
public:
  // Bounds of what a stored state may hold.
  static constexpr int c_MaxTiles = 256;
  static constexpr int c_MaxColumns = 64;

  // In drawing order: the last group is on top.
  std::vector<DynJigsawGroup> groups;

  int GetTileCount() const;

protected:
  // A missing key of a tile throws; a value that does not convert, or more
  // than the bounds, leaves no groups and a damage note.
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
