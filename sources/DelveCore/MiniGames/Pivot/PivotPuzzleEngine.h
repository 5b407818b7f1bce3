#pragma once

#include <DelveCore/MiniGames/MinigameEngine.h>
#include <DelveCore/MiniGames/Pivot/PivotState.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace DelveCore {

// Disks turned by keys: once every key is in, each turn of a key moves its
// disk by one position; solved when every disk stands at 0.
class PivotPuzzleEngine final : public MinigameEngine {
public:
  PivotPuzzleEngine();

  // Refuses fewer than two positions, a negative disk count and more disks
  // than key items.
  void LoadConfiguration(const tsr::SettingsNode& node) override;
  MinigameState& GetGameState() const override { return *m_state; }
  // A state of another disk count, a damaged one, or one with positions
  // outside the disks gets a new game (with a warning unless it was fresh).
  void SetGameState(MinigameState& state) override;
  void StartNewGame() override;
  void RestartGame() override;
  bool IsSolved() const override;
  void SetSolved() override;

  int GetDiskCount() const { return static_cast<int>(m_state->diskPositions.size()); }
  int GetDiskPositionsCount() const { return m_positionsCount; }
  // -1 outside the disks.
  int GetDiskPosition(int index) const;
  bool IsKeyActive(int index) const;
  void ActivateKey(int index);
  bool AreAllKeysActive() const;
  // False outside the disks or while a key is missing.
  bool RotateKey(int index);

  // The inventory item of each key, in disk order.
  const std::vector<std::wstring>& GetKeyItems() const { return m_keyItems; }
  // The disk of a key item; -1 for another item or a disk that does not exist.
  int GetKeyIndex(const std::wstring& item) const;
  PivotState& GetState() const { return *m_state; }

private:
  void InitState();
  // Keys a discarded saved game had inserted stay in: they left the inventory.
  void KeepInsertedKeys(const std::vector<bool>& inserted);

  int m_positionsCount = 4;
  int m_diskCount = 4;
  std::vector<std::wstring> m_keyItems;
  tsr::RefCounterPtr<PivotState> m_state;
};

} // namespace DelveCore
