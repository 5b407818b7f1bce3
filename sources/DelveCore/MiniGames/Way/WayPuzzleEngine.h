#pragma once

#include <DelveCore/MiniGames/MinigameEngineT.h>
#include <DelveCore/MiniGames/Way/WayState.h>
#include <DelveCore/MiniGames/Way/WayTile.h>

#include <map>
#include <string>
#include <vector>

namespace DelveCore {

// Pipes on a grid, turned until water from the spring reaches every plant.
class WayPuzzleEngine : public MinigameEngineT<WayState> {
public:
  struct WayConfiguration {
    tsr::PointT<int> springTopLeft;
    std::vector<WayTile> springConnectors;
    std::map<std::wstring, std::vector<WayTile>> plants;
    std::vector<WayTile> pipes;
    // Per cell (x + width * y): the kind and connections of its tile.
    std::vector<WayTile> cells;
  };

  WayPuzzleEngine();

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  // A solved state is played as it is.
  void SetGameState(MinigameState& state) override;
  void StartNewGame() override;
  void RestartGame() override;
  // Also marks the state solved when every plant is watered.
  bool IsSolved() const override;
  // Every pipe back to its designed turn.
  void SetSolved() override;

  tsr::PointT<int> GetGameFieldSize() const { return m_fieldSize; }
  int GetConfigurationsCount() const { return static_cast<int>(m_configurations.size()); }
  tsr::PointT<int> GetSpringTopLeft() const;
  std::vector<WayTile> GetPipes() const;
  std::vector<WayTile> GetSpringConnectors() const;
  std::vector<std::wstring> GetPlantsTypes() const;
  std::vector<WayTile> GetPlants(const std::wstring& type) const;
  bool GetTile(const tsr::PointT<int>& cell, const WayTile*& out) const;
  WayTile GetTile(const tsr::PointT<int>& cell) const;
  int GetRotationSteps(const tsr::PointT<int>& cell) const;
  std::vector<e_WayConnection> GetRotatedConnections(const tsr::PointT<int>& cell) const;
  // Only pipes turn; whether the cell holds one.
  bool Rotate(const tsr::PointT<int>& cell, int steps);
  bool Click(const tsr::PointT<int>& cell) { return Rotate(cell, 1); }
  // The watered plants and the cells on their routes (each once).
  void GetStatus(std::vector<tsr::PointT<int>>& wateredPlants, std::vector<tsr::PointT<int>>& wetCells) const;
  void SelectConfiguration(int index);
  // Random turns; repeated while every plant stays watered.
  void Shuffle();

private:
  const WayConfiguration* Selected() const;
  bool AllWatered() const;
  void ShuffleOnce();
  void UnwaterOnePlant();
  std::wstring CheckState(const WayState& state) const override;
  bool HoldsNoGame(const WayState& state) const override;
  void CopyGameTo(WayState& state) const override;

  std::vector<WayConfiguration> m_configurations;
  tsr::PointT<int> m_fieldSize{10, 9};
};

} // namespace DelveCore
