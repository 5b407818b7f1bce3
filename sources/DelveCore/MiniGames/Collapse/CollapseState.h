/*
 * Holds one Collapse board with its level index, size and undo boards, and overrides loading,
 * saving and the solved test.
 */
#pragma once

#include <DelveCore/MiniGames/Collapse/CollapseCell.h>
#include <DelveCore/MiniGames/MinigameState.h>

#include <string>
#include <vector>

namespace DelveCore {

class CollapseState : public MinigameState {
public:
  // Larger stored boards and histories are not read.
  static constexpr int c_MaxFieldSize = 64;
  static constexpr int c_MaxUndoSteps = 1000;

  // -1 counts as no level, and such a state is not solved.
  int levelIndex = -1;
  tsr::PointT<int> fieldSize{0, 0};
  CollapseField field;
  std::vector<CollapseField> history;

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
