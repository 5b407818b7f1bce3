#pragma once

#include <DelveCore/MiniGames/Collapse/CollapseState.h>
#include <DelveCore/MiniGames/MinigameEngineT.h>

#include <vector>

namespace DelveCore {

// Groups of same-coloured blocks vanish on a click; blocks fall down and the
// bottom row closes its gaps toward the centre. Solved when no block is left.
class CollapsePuzzleEngine : public MinigameEngineT<CollapseState> {
public:
  using Points = std::vector<tsr::PointT<int>>;
  using Moves = std::vector<CollapseMove>;

  // The solution search gives up after this many boards.
  static constexpr int c_MaxSearchBoards = 200000;

  CollapsePuzzleEngine();

  void LoadConfiguration(const tsr::SettingsNode& node) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  void SelectConfiguration(int index);
  tsr::PointT<int> GetGameFieldSize() const { return tsr::PointT<int>(m_width, m_height); }
  CollapseField GetGameField() const { return m_state->field; }
  CollapseCell GetCell(const tsr::PointT<int>& p) const;
  int GetConfigurationCount() const { return static_cast<int>(m_levels.size()); }
  int GetMinNeighbors() const { return m_minNeighbors; }

  // The same-colour group at p; whether it is large enough to be removed.
  bool HitTest(const tsr::PointT<int>& p, Points& group) const;
  bool Click(const tsr::PointT<int>& p);
  // One settling step: 1 something fell, 2 something slid, 0 nothing moved.
  int Process(Moves& moves);
  bool HasMoreMoves() const;
  // The clicks that clear the board from here; false when there are none
  // (or the search gave up).
  bool GetHelp(Points& path) const;
  bool CanUndo() const { return !m_state->history.empty(); }
  bool Undo();

  // The rules on a bare field, for the engine and its tests.
  static void FindNeighbors(const CollapseField& field, const tsr::PointT<int>& p, Points& list,
                            bool anyColour);
  static bool ProcessFall(CollapseField& field, Moves& moves);
  static bool ProcessSlide(CollapseField& field, Moves& moves);
  static bool SlideCells(CollapseField& field, Points cells, int shift, Moves& moves);
  // Settling steps until nothing moves.
  static void Settle(CollapseField& field);

private:
  std::wstring CheckState(const CollapseState& state) const override;
  bool HoldsNoGame(const CollapseState& state) const override;
  void CopyGameTo(CollapseState& state) const override;
  std::wstring CheckField(const CollapseField& field, const CollapseField& level) const;

  int m_minNeighbors = 2;
  int m_width = 16;
  int m_height = 16;
  std::vector<CollapseField> m_levels;
};

} // namespace DelveCore
