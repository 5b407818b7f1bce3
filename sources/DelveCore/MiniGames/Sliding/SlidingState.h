/*
 * Holds one sliding puzzle game for saving and loading: the level, the field size and the tiles in
 * row-major order.
 */
#pragma once

#include <DelveCore/MiniGames/MinigameState.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleTile.h>

#include <string>
#include <vector>

namespace DelveCore {

class SlidingState : public MinigameState {
public:
  static constexpr int c_MaxFieldSize = 16;

  // -1 means no level, which never counts as solved.
  int selectedConfiguration = -1;
  std::vector<SlidingPuzzleTile> gameField;
  tsr::PointT<int> fieldSize{0, 0};

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
