#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <Tessera/Graphics/Point.h>

#include <string>
#include <vector>

namespace DelveCore {

class WayState : public MinigameState {
public:
  static constexpr int c_MaxFieldSize = 64;

  int selectedConfiguration = -1;
  tsr::PointT<int> gameFieldSize{0, 0};
  // Rows (index y) of rotation steps 0 to 3 (index x).
  std::vector<std::vector<int>> gameField;

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  // Solved only through the stored flag.
  bool IsSolvedImpl() const override { return false; }
};

} // namespace DelveCore
