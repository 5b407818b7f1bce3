#pragma once

#include <DelveCore/MiniGames/MinigameEngineT.h>
#include <DelveCore/MiniGames/Sliding/SlidingPuzzleTile.h>
#include <DelveCore/MiniGames/Sliding/SlidingState.h>

#include <string>
#include <vector>

namespace DelveCore {

enum e_SlideDirection : int {
  e_SlideDirection_None = 0,
  e_SlideDirection_Up = 1,
  e_SlideDirection_Right = 2,
  e_SlideDirection_Down = 3,
  e_SlideDirection_Left = 4,
};

// Tiles in a field with an empty cell; solved when every tile is home.
class SlidingPuzzleEngine : public MinigameEngineT<SlidingState> {
public:
  SlidingPuzzleEngine();

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  void SelectConfiguration(int index);
  tsr::PointT<int> GetGameFieldSize() const;
  std::wstring GetTile(const tsr::PointT<int>& cell) const;
  e_SlideDirection Click(const tsr::PointT<int>& cell);
  int GetConfigurationCount() const { return static_cast<int>(m_levels.size()); }
  // The length of the last shuffle's path (moves from its start).
  int GetLastShuffleLength() const { return m_lastShuffleLength; }

private:
  void Shuffle();
  std::wstring CheckState(const SlidingState& state) const override;
  bool HoldsNoGame(const SlidingState& state) const override;
  void CopyGameTo(SlidingState& state) const override;

  std::vector<SlidingPuzzleConfiguration> m_levels;
  int m_lastShuffleLength = 0;
};

} // namespace DelveCore
