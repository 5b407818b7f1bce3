/*
 * Declares the part of a drum game that changes and is saved.
 */
#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <string>
#include <vector>

namespace DelveCore {

class CalculateState : public MinigameState {
public:
  // Longer stored position lists are not read.
  static constexpr int c_MaxDrums = 256;

  // -1 together with an empty position list means that no game is held.
  int selectedConfiguration = -1;
  std::vector<int> drumPositions;

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
