/*
 * Declares the rules of the drum puzzle apart from its drawing: a caller loads levels, picks one,
 * turns drums and reads positions back. Level data stays in the engine while the changing part
 * lives in the state object, so a game is copied as a level index and drum positions.
 */
#pragma once

#include <DelveCore/MiniGames/Calculate/CalculateConfiguration.h>
#include <DelveCore/MiniGames/Calculate/CalculateState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>

#include <string>
#include <vector>

namespace DelveCore {

// Drums turned one position at a time; solved when every drum stands at its
// winning position.
class CalculatePuzzleEngine : public MinigameEngineT<CalculateState> {
public:
  CalculatePuzzleEngine();

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  // An index outside the loaded levels is ignored and the current game stays.
  void SelectConfiguration(int index);
  bool RotateDrum(int drum, int delta);

  int GetPositionCount() const;
  int GetDiskCount() const;
  int GetDrumCount() const;
  int GetConfigurationCount() const { return static_cast<int>(m_levels.size()); }
  // Gives -1 for a drum that does not exist.
  int GetDrumPosition(int drum) const;
  std::vector<int> GetDrumConnections(int drum) const;
  int GetDiskDrum(int disk) const;
  int GetDiskPosition(int disk) const;

private:
  const CalculateConfiguration* Current() const;
  std::wstring CheckState(const CalculateState& state) const override;
  bool HoldsNoGame(const CalculateState& state) const override;
  void CopyGameTo(CalculateState& state) const override;

  std::vector<CalculateConfiguration> m_levels;
};

} // namespace DelveCore
