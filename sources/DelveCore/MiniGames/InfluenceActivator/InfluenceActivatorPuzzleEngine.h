#pragma once

#include <DelveCore/MiniGames/InfluenceActivator/InfluenceActivatorState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <vector>

namespace DelveCore {

// Activators that each flip a fixed set of pistons; solved when every
// piston is open. Locks are generated and scrambled, or picked from
// predefined levels.
class InfluenceActivatorPuzzleEngine : public MinigameEngineT<InfluenceActivatorState> {
public:
  // Longest scramble that a configuration may ask for.
  static constexpr int c_MaxShuffleSteps = 100000;

  InfluenceActivatorPuzzleEngine();

  // Refuses piston counts outside 1 to 6, more extra pistons than pistons,
  // scrambles of no turns, and predefined levels that cannot be opened.
  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override { return m_state->IsLockOpen(); }
  void SetSolved() override;

  void CreateConnections();
  // Scrambles the open lock with turns that never pass through it; at most
  // 100 times the number of turns are tried.
  void Shuffle();
  int GetNextRandomActivator(const std::vector<int>& recent) const;
  // False for an index out of range or while an activator is missing.
  bool ApplyActivator(int index, std::vector<int>* touched = nullptr);
  void TouchPiston(int index);
  e_PistonState GetPistonState(int index) const;
  int GetPistonCount() const { return m_state->GetPistonCount(); }
  bool IsActivatorInserted(int index) const;
  void InsertActivator(int index);
  bool AreAllActivatorsInserted() const;

  int GetMinExtraPistons() const { return m_minExtraPistons; }
  int GetMaxExtraPistons() const { return m_maxExtraPistons; }
  int GetLevelCount() const { return static_cast<int>(m_levels.size()); }

private:
  // A lock of another piston count is a new puzzle and not played.
  std::wstring CheckState(const InfluenceActivatorState& state) const override;
  bool HoldsNoGame(const InfluenceActivatorState& state) const override;
  void CopyGameTo(InfluenceActivatorState& state) const override;

  int m_minExtraPistons = 0;
  int m_maxExtraPistons = 0;
  int m_minShuffleSteps = 3;
  int m_maxShuffleSteps = 6;
  int m_pistonsCount = 0;
  std::vector<tsr::RefCounterPtr<InfluenceActivatorState>> m_levels;
};

} // namespace DelveCore
