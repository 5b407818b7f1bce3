#pragma once

#include <DelveCore/MiniGames/MinigameState.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
}

namespace DelveCore {

enum e_PistonState {
  e_PistonState_Closed = 0,
  e_PistonState_Open = 1,
};

// A lock of pistons with one activator per piston: the pistons each
// activator flips, the piston states and which activators are in the lock.
// Also the format of a predefined level.
class InfluenceActivatorState : public MinigameState {
public:
  // One key item exists for each of six activators.
  static constexpr int c_MaxPistons = 6;

  std::vector<std::vector<int>> connections;
  std::vector<e_PistonState> pistons;
  std::vector<bool> inserted;
  // The activators a loaded game had inserted, read even when the rest is
  // damaged: their keys have left the inventory, so a new game keeps them in.
  std::vector<bool> insertedWhenSaved;

  // Throws when "ActivatorConnections" or an activator's list is missing or
  // empty; keys that do not convert or do not fit leave a damage note.
  void LoadSettings(const tsr::SettingsNode& node);
  int GetPistonCount() const { return static_cast<int>(pistons.size()); }
  // At least one piston, and every piston open.
  bool IsLockOpen() const { return IsSolvedImpl(); }
  // What makes the lock unplayable: lists that do not match the pistons,
  // piston indices out of range or repeated, or closed pistons that no
  // choice of activators opens. Empty when it can be played to the end.
  std::wstring CheckLock() const;

protected:
  void LoadImpl(const tsr::XmlNode& node) override;
  void SaveImpl(tsr::XmlNode& node) const override;
  bool IsSolvedImpl() const override;
};

} // namespace DelveCore
