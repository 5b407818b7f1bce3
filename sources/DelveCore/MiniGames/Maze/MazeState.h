/*
 * Holds where the player stands in the maze, the one value this state adds to what its base keeps.
 */
#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Graphics/Point.h>

#include <string>

namespace DelveCore {

class MazeState : public MinigameState {
public:
  // (-1, -1) while unset.
  tsr::PointT<float> currentPosition{-1.0f, -1.0f};

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
