#pragma once

#include <DelveCore/MiniGames/Jigsaw/JigsawTileGroup.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <string>
#include <vector>

namespace DelveCore {

// The jigsaw's saved layout: the level and its groups in drawing order.
class JigsawState : public MinigameState {
public:
  // Loaded group counts above this are not read.
  static constexpr int c_MaxGroups = 4096;

  int selectedConfiguration = -1;
  // Drawing order: fixed groups first, the dragged group last.
  std::vector<JigsawTileGroup> gameField;

  const std::vector<JigsawTileGroup>& GameField() const { return gameField; }

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
