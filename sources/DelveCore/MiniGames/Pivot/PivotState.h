#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <string>
#include <vector>

namespace DelveCore {

// The disks of the pivot mechanism: one position and one key flag per disk.
class PivotState : public MinigameState {
public:
  std::vector<int> diskPositions;
  std::vector<bool> keyStates;

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  // Every key in and every disk at 0; false without disks.
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
