#pragma once

#include <DelveCore/MiniGames/Calculate/CalculateConfiguration.h>
#include <DelveCore/MiniGames/Calculate/CalculateState.h>
#include <DelveCore/MiniGames/MinigameEngine.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

// Drums turned one position at a time; solved when every drum stands at its
// winning position.
class CalculatePuzzleEngine : public MinigameEngine {
public:
  CalculatePuzzleEngine();

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  MinigameState& GetGameState() const override { return *m_state; }
  // Adopts the state when it fits its own level; otherwise fills it with
  // this engine's game (and warns when it held a damaged one).
  void SetGameState(MinigameState& state) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  void SelectConfiguration(int index);
  bool RotateDrum(int drum, int delta);

  int GetPositionCount() const;
  int GetDiskCount() const;
  int GetDrumCount() const;
  int GetConfigurationCount() const { return static_cast<int>(m_levels.size()); }
  int GetDrumPosition(int drum) const;
  std::vector<int> GetDrumConnections(int drum) const;
  int GetDiskDrum(int disk) const;
  int GetDiskPosition(int disk) const;
  CalculateState& GetState() const { return *m_state; }

private:
  const CalculateConfiguration* Current() const;
  std::wstring CheckState(const CalculateState& state) const;

  std::vector<CalculateConfiguration> m_levels;
  tsr::RefCounterPtr<CalculateState> m_state;
};

} // namespace DelveCore
